// A host-side class for the JNI tests: static and instance methods whose
// effects the tests read back through fields.
package courier.jnitest;

public class Probe {
    public static int pings;
    public static Thread lastCaller;

    public static void ping() {
        pings++;
        lastCaller = Thread.currentThread();
    }

    public static int add(int a, int b) {
        return a + b;
    }

    public static boolean lastCallerAlive() {
        return lastCaller != null && lastCaller.isAlive();
    }

    public int total;

    public void bump(int by) {
        total += by;
    }
}
