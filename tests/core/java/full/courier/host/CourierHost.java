// The host activity as the bridge tests see it: every host method, each
// counting its calls so that the tests can read them back.
package courier.host;

public class CourierHost {
    public static int addmusicCalls;
    public static int tuichuCalls;
    public static int moreGamesCalls;
    // rtnActivity answers null while this is set, as an activity not yet made.
    public static boolean noActivity;
    public static int paymentRow = -1;

    private static final CourierHost activity = new CourierHost();

    public static void addmusic() {
        addmusicCalls++;
    }

    public static void tuichu() {
        tuichuCalls++;
    }

    public static void liulangengduo() {
        moreGamesCalls++;
    }

    public static Object rtnActivity() {
        return noActivity ? null : activity;
    }

    public void nostaticFun(int row) {
        paymentRow = row;
    }
}
