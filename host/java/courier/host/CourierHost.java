// The desktop stand-in for the phone's activity: loads the game library,
// starts its renderer, drives its frames at 60 a second, plays an input
// script, and answers what the library asks of the activity (the sound
// question, quitting, more games, the text-message payment). It stands in for
// the phone's platform login too: at start it hands the library the platform
// account's name (--platform-name, else COURIER_PLATFORM_NAME, else
// "host_player"; an empty name hands over none). With a picture folder, the
// library leaves a picture of every scene it shows there, and the script can
// ask for more.
package courier.host;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;

public final class CourierHost {
    // --- Native methods of the game library ---
    static native void startRenderer(int width, int height);
    static native void setLogin(String name);
    static native void setMusic(int choice);
    static native void setShop(int choice);
    static native void logSms(int result);
    static native void setPackageDirectory(String dir);
    static native void frame();
    static native void typeText(String text);
    static native void touchDown(int id, float x, float y);
    static native void touchMove(int id, float x, float y);
    static native void touchUp(int id, float x, float y);
    static native void backKey();
    static native void toBackground();
    static native void toForeground();
    static native void setPictureFolder(String dir);
    static native void picture(String name);
    static native String hud();
    static native float[] nodeCentre(String tagPath);

    private static final long FRAME_NANOS = 1_000_000_000L / 60;
    // The phone's dialogs answer after the player has looked at them; a few
    // frames are enough to keep every answer out of the frame that asked.
    private static final int ANSWER_DELAY_FRAMES = 5;
    private static final String DEFAULT_PLATFORM_NAME = "host_player";
    // The library's own default of the same setting: the password the
    // platform login's accounts have, which the player types to log in by
    // name.
    private static final String DEFAULT_PLATFORM_PASSWORD = "482915";

    private static CourierHost activity;

    private final int soundChoice;
    private final int payResult;
    private final String platformName;
    private final List<Task> later = new ArrayList<>();
    private final ArrayDeque<Runnable> gesture = new ArrayDeque<>();
    private final List<String> script;
    private int scriptLine;
    private long frameCount;
    private long waitUntilFrame;
    private long waitUntilNanos;
    private boolean inBackground;
    private boolean quitting;

    private static final class Task {
        final long frame;
        final Runnable run;

        Task(long frame, Runnable run) {
            this.frame = frame;
            this.run = run;
        }
    }

    private CourierHost(int soundChoice, int payResult, String platformName, List<String> script) {
        this.soundChoice = soundChoice;
        this.payResult = payResult;
        this.platformName = platformName;
        this.script = script;
    }

    // --- Host methods the library calls ---

    public static void addmusic() {
        say("the game asks about sound; answering " + activity.soundChoice);
        activity.afterFrames(ANSWER_DELAY_FRAMES, () -> setMusic(activity.soundChoice));
    }

    public static void tuichu() {
        say("the game asks to quit");
        activity.quitting = true;
    }

    public static void liulangengduo() {
        say("the game asks to show more games");
    }

    public static Object rtnActivity() {
        return activity;
    }

    public void nostaticFun(int row) {
        say("text-message payment for purchase row " + row + "; reporting " + payResult);
        afterFrames(ANSWER_DELAY_FRAMES, () -> logSms(payResult));
    }

    // --- The loop ---

    private void afterFrames(int frames, Runnable run) {
        later.add(new Task(frameCount + frames, run));
    }

    private void runDueTasks() {
        List<Task> due = new ArrayList<>();
        for (Iterator<Task> it = later.iterator(); it.hasNext();) {
            Task task = it.next();
            if (task.frame <= frameCount) {
                due.add(task);
                it.remove();
            }
        }
        for (Task task : due) task.run.run();
    }

    private boolean waiting() {
        return !gesture.isEmpty() || frameCount < waitUntilFrame || System.nanoTime() < waitUntilNanos;
    }

    private void advanceScript() {
        if (!gesture.isEmpty()) {
            gesture.poll().run();
            return;
        }
        while (!quitting && !waiting() && scriptLine < script.size()) {
            int number = scriptLine + 1;
            String line = script.get(scriptLine++).trim();
            if (line.isEmpty() || line.startsWith("#")) continue;
            say("frame " + frameCount + ": " + line);
            try {
                command(line.split("\\s+"), line);
            } catch (RuntimeException e) {
                throw new IllegalArgumentException("script line " + number + ": " + line, e);
            }
        }
        if (!waiting() && scriptLine >= script.size()) quitting = true;
    }

    private void command(String[] w, String line) {
        switch (w[0]) {
        case "type":
            // The rest of the line, as the keyboard commits it to the box
            // that has it.
            typeText(line.substring(w[0].length()).trim());
            break;
        case "type-account":
            // The platform account's name or password, typed without
            // showing it in the script or the log.
            if (w.length < 2 || !(w[1].equals("name") || w[1].equals("password")))
                throw new IllegalArgumentException("type-account needs name or password");
            typeText(w[1].equals("name") ? platformName : platformPassword());
            break;
        case "tap": {
            float x = Float.parseFloat(w[1]), y = Float.parseFloat(w[2]);
            touchDown(0, x, y);
            gesture.add(() -> touchUp(0, x, y));
            break;
        }
        case "tap-node": {
            // A tap on the middle of a shown node named by its tags, so that
            // the script follows the layout instead of fixed points.
            if (w.length < 2) throw new IllegalArgumentException("tap-node needs a tag path");
            float[] point = nodeCentre(w[1]);
            if (point == null) throw new IllegalArgumentException("no node " + w[1] + " on the screen");
            say("tap-node " + w[1] + " at " + Math.round(point[0]) + " " + Math.round(point[1]));
            touchDown(0, point[0], point[1]);
            gesture.add(() -> touchUp(0, point[0], point[1]));
            break;
        }
        case "drag": {
            float x0 = Float.parseFloat(w[1]), y0 = Float.parseFloat(w[2]);
            float x1 = Float.parseFloat(w[3]), y1 = Float.parseFloat(w[4]);
            int steps = w.length > 5 ? Math.max(1, Integer.parseInt(w[5])) : 10;
            touchDown(0, x0, y0);
            // One move a frame, as a finger would; the last lands on the end point.
            for (int i = 1; i <= steps; i++) {
                float t = (float) i / steps;
                float x = i == steps ? x1 : x0 + (x1 - x0) * t;
                float y = i == steps ? y1 : y0 + (y1 - y0) * t;
                gesture.add(() -> touchMove(0, x, y));
            }
            gesture.add(() -> touchUp(0, x1, y1));
            break;
        }
        case "back":
            backKey();
            break;
        case "background":
            inBackground = true;
            toBackground();
            break;
        case "foreground":
            inBackground = false;
            toForeground();
            break;
        case "wait":
            waitUntilFrame = frameCount + Long.parseLong(w[1]);
            break;
        case "waitms":
            waitUntilNanos = System.nanoTime() + Long.parseLong(w[1]) * 1_000_000L;
            break;
        case "picture":
            if (w.length < 2) throw new IllegalArgumentException("picture needs a name");
            picture(w[1]);
            break;
        case "hud":
            say("hud " + hud());
            break;
        case "quit":
            quitting = true;
            break;
        default:
            throw new IllegalArgumentException("unknown command " + w[0]);
        }
    }

    private static String setting(String name, String fallback) {
        String value = System.getenv(name);
        return value == null || value.isEmpty() ? fallback : value;
    }

    private static String platformPassword() {
        return setting("COURIER_PLATFORM_PASSWORD", DEFAULT_PLATFORM_PASSWORD);
    }

    private void run(int width, int height) throws InterruptedException {
        startRenderer(width, height);
        // The platform login has finished by the time the title screen shows.
        if (!platformName.isEmpty()) setLogin(platformName);
        long next = System.nanoTime();
        while (true) {
            runDueTasks();
            advanceScript();
            if (quitting) break;
            // A paused activity draws nothing: the renderer gets no frames.
            if (!inBackground) frame();
            frameCount++;
            next += FRAME_NANOS;
            long sleep = next - System.nanoTime();
            if (sleep > 0) Thread.sleep(sleep / 1_000_000L, (int) (sleep % 1_000_000L));
            else next = System.nanoTime();
        }
        say("quit after " + frameCount + " frames");
    }

    private static void say(String text) {
        System.out.println("[host] " + text);
    }

    private static void usage() {
        System.err.println("usage: CourierHost --library LIB --assets DIR [--sound 0|1]"
                + " [--pay RESULT] [--surface WxH] [--pictures DIR] [--default-script FILE]"
                + " [--platform-name NAME] [SCRIPT]");
        System.exit(2);
    }

    public static void main(String[] args) throws IOException, InterruptedException {
        String library = null, assets = null, scriptPath = null, defaultScript = null;
        String pictures = null;
        String platformName = setting("COURIER_PLATFORM_NAME", DEFAULT_PLATFORM_NAME);
        int sound = 0, pay = 0, width = 960, height = 640;
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            if (a.startsWith("--") && i + 1 >= args.length) usage();
            switch (a) {
            case "--library": library = args[++i]; break;
            case "--assets": assets = args[++i]; break;
            case "--sound": sound = Integer.parseInt(args[++i]); break;
            case "--pay": pay = Integer.parseInt(args[++i]); break;
            case "--default-script": defaultScript = args[++i]; break;
            case "--pictures": pictures = args[++i]; break;
            case "--platform-name": platformName = args[++i]; break;
            case "--surface": {
                String[] size = args[++i].split("x");
                width = Integer.parseInt(size[0]);
                height = Integer.parseInt(size[1]);
                break;
            }
            default:
                if (a.startsWith("--")) usage();
                scriptPath = a;
            }
        }
        if (scriptPath == null) scriptPath = defaultScript;
        if (library == null || assets == null || scriptPath == null) usage();
        List<String> script = Files.readAllLines(Paths.get(scriptPath));

        System.load(Path.of(library).toAbsolutePath().toString());
        setPackageDirectory(Path.of(assets).toAbsolutePath().toString());
        if (pictures != null) setPictureFolder(Path.of(pictures).toAbsolutePath().toString());
        activity = new CourierHost(sound, pay, platformName, script);
        activity.run(width, height);
        System.exit(0);
    }
}
