// The game in a desktop window: shows each frame the renderer draws, one
// screen pixel a frame pixel, and takes the mouse's first button as one
// finger, Escape as the back key, closing as quitting, and minimising and
// restoring as the background and the foreground; typed text goes to the box
// that has the game's keyboard. The toolkit's events come
// in on its own thread and wait in a queue for the game's loop, the only
// thread that calls the library. The title shows the frame rate reached.
package courier.host;

import java.awt.AWTError;
import java.awt.AWTEvent;
import java.awt.AWTException;
import java.awt.Canvas;
import java.awt.Component;
import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.Graphics;
import java.awt.GraphicsEnvironment;
import java.awt.HeadlessException;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Toolkit;
import java.awt.event.InputEvent;
import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.io.IOException;
import java.nio.file.Path;
import java.util.concurrent.ConcurrentLinkedQueue;
import javax.imageio.ImageIO;

final class GameWindow {
    private static final String TITLE = "Courier City";
    // The rate in the title is that of the last half second of frames.
    private static final long RATE_NANOS = 500_000_000L;

    // Why the window cannot open, in words for the person who asked for it.
    static final class NoDisplay extends Exception {
        NoDisplay(String message) {
            super(message);
        }
    }

    private final GameInput game;
    private final Frame frame = new Frame(TITLE);
    private final Surface surface = new Surface();
    private final ConcurrentLinkedQueue<Runnable> input = new ConcurrentLinkedQueue<>();
    // The renderer's pixels of the last frame, then the picture on screen.
    private final int[] drawn;
    private final BufferedImage shown;
    private final int[] shownPixels;
    private long shownFrame = -1;
    private long rateStart;
    private int rateFrames;
    private long framesShown;
    private long firstShownAt;
    private long lastShownAt;
    private Robot robot;
    // Read and written on the toolkit's thread only.
    private boolean fingerDown;

    // Shows the last frame again whenever the screen asks for it.
    private final class Surface extends Canvas {
        @Override
        public void paint(Graphics g) {
            synchronized (shown) {
                g.drawImage(shown, 0, 0, null);
            }
        }

        // The picture covers the whole canvas: no clearing first.
        @Override
        public void update(Graphics g) {
            paint(g);
        }
    }

    // Opens the window on the screen, or says why there is none to open on.
    static GameWindow open(int width, int height, GameInput game) throws NoDisplay {
        String display = System.getenv("DISPLAY");
        String plain = "; plain ./run plays without a window";
        if (display == null || display.isEmpty())
            throw new NoDisplay("--window needs a display, and DISPLAY is not set" + plain);
        try {
            if (GraphicsEnvironment.isHeadless())
                throw new NoDisplay("--window needs a display, and this Java runs headless" + plain);
            GraphicsEnvironment.getLocalGraphicsEnvironment().getDefaultScreenDevice();
            return new GameWindow(width, height, game);
        } catch (HeadlessException | AWTError e) {
            throw new NoDisplay("--window cannot open the display " + display + " ("
                    + e.getMessage() + ")" + plain);
        } catch (UnsatisfiedLinkError e) {
            throw new NoDisplay("--window needs Java's window toolkit, which this Java lacks"
                    + " (tools/install-deps installs openjdk-17-jre)" + plain);
        }
    }

    private GameWindow(int width, int height, GameInput game) {
        this.game = game;
        drawn = new int[width * height];
        shown = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        shownPixels = ((DataBufferInt) shown.getRaster().getDataBuffer()).getData();
        surface.setPreferredSize(new Dimension(width, height));
        surface.setFocusTraversalKeysEnabled(false);
        MouseAdapter mouse = new MouseAdapter() {
            @Override
            public void mousePressed(MouseEvent e) {
                if (e.getButton() != MouseEvent.BUTTON1 || fingerDown) return;
                fingerDown = true;
                float x = e.getX(), y = e.getY();
                input.add(() -> game.down(x, y));
            }

            @Override
            public void mouseDragged(MouseEvent e) {
                if (!fingerDown) return;
                float x = e.getX(), y = e.getY();
                input.add(() -> game.move(x, y));
            }

            @Override
            public void mouseReleased(MouseEvent e) {
                if (e.getButton() != MouseEvent.BUTTON1 || !fingerDown) return;
                fingerDown = false;
                float x = e.getX(), y = e.getY();
                input.add(() -> game.up(x, y));
            }
        };
        surface.addMouseListener(mouse);
        surface.addMouseMotionListener(mouse);
        // The keyboard also types into the box that has the game's keyboard.
        KeyAdapter keys = new KeyAdapter() {
            @Override
            public void keyPressed(KeyEvent e) {
                switch (e.getKeyCode()) {
                case KeyEvent.VK_ESCAPE: input.add(game::back); break;
                case KeyEvent.VK_BACK_SPACE: input.add(CourierHost::backspaceKey); break;
                case KeyEvent.VK_ENTER: input.add(CourierHost::returnKey); break;
                default: break;
                }
            }

            @Override
            public void keyTyped(KeyEvent e) {
                char c = e.getKeyChar();
                if (c == KeyEvent.CHAR_UNDEFINED || Character.isISOControl(c)) return;
                String text = String.valueOf(c);
                input.add(() -> CourierHost.typeText(text));
            }
        };
        surface.addKeyListener(keys);
        frame.addKeyListener(keys);
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosing(WindowEvent e) {
                input.add(game::quit);
            }

            @Override
            public void windowIconified(WindowEvent e) {
                input.add(game::background);
            }

            @Override
            public void windowDeiconified(WindowEvent e) {
                input.add(game::foreground);
            }
        });
        frame.setResizable(false);
        frame.add(surface);
        frame.pack();
        frame.setLocationRelativeTo(null);
        frame.setVisible(true);
        surface.requestFocus();
    }

    // On the game's loop, before its frame: what the player did since the last.
    void takeInput() {
        for (Runnable done; (done = input.poll()) != null;) done.run();
    }

    // On the game's loop, after its frame: the renderer's picture of it goes
    // on screen before the next frame starts.
    void present() {
        long number = CourierHost.framePixels(drawn);
        if (number < 0) return;
        synchronized (shown) {
            System.arraycopy(drawn, 0, shownPixels, 0, drawn.length);
        }
        show();
        shownFrame = number;
        countRate(number);
    }

    private void show() {
        synchronized (shown) {
            Graphics g = surface.getGraphics();
            if (g != null) {
                g.drawImage(shown, 0, 0, null);
                g.dispose();
            }
        }
        Toolkit.getDefaultToolkit().sync();
    }

    private void countRate(long number) {
        long now = System.nanoTime();
        if (framesShown++ == 0) firstShownAt = now;
        // Time in the background is no frame time: the count starts again.
        if (now - lastShownAt > RATE_NANOS) {
            rateStart = now;
            rateFrames = 0;
        }
        lastShownAt = now;
        rateFrames++;
        if (now - rateStart < RATE_NANOS) return;
        String title = String.format("%s - %.1f frames a second - frame %d", TITLE,
                (rateFrames - 1) * 1e9 / (now - rateStart), number);
        EventQueue.invokeLater(() -> frame.setTitle(title));
        rateStart = now;
        rateFrames = 1;
    }

    // The frames shown and the rate they were shown at, for the host's last line.
    String summary() {
        double seconds = (lastShownAt - firstShownAt) / 1e9;
        double rate = seconds > 0 ? (framesShown - 1) / seconds : 0;
        return String.format("%d frames shown, %.1f frames a second", framesShown, rate);
    }

    // What the screen shows of the window's picture, as a PNG file; gives the
    // number of the frame it shows (-1 before the first). Taken between
    // frames, so a window nothing covers shows exactly that frame.
    long screenshot(Path file) throws IOException {
        try {
            if (robot == null) robot = new Robot();
        } catch (AWTException e) {
            throw new IOException("the display takes no screenshots: " + e.getMessage(), e);
        }
        // The display server may still be mapping or moving the window, or
        // have an expose pending: shown again and taken again until the
        // screen holds the picture, for a bounded time; the last one is kept.
        BufferedImage taken = null;
        for (int attempt = 0; attempt < SCREENSHOT_ATTEMPTS; attempt++) {
            if (attempt > 0) pause(SCREENSHOT_PAUSE_MILLIS);
            show();
            Rectangle area = new Rectangle(surface.getLocationOnScreen(), surface.getSize());
            taken = robot.createScreenCapture(area);
            if (sameAsShown(taken)) break;
        }
        ImageIO.write(taken, "png", file.toFile());
        return shownFrame;
    }

    private static final int SCREENSHOT_ATTEMPTS = 20;
    private static final long SCREENSHOT_PAUSE_MILLIS = 50;

    private boolean sameAsShown(BufferedImage taken) {
        synchronized (shown) {
            if (taken.getWidth() != shown.getWidth() || taken.getHeight() != shown.getHeight())
                return false;
            for (int y = 0; y < shown.getHeight(); y++)
                for (int x = 0; x < shown.getWidth(); x++)
                    if ((taken.getRGB(x, y) & 0xFFFFFF) != (shown.getRGB(x, y) & 0xFFFFFF))
                        return false;
        }
        return true;
    }

    private static void pause(long millis) {
        try {
            Thread.sleep(millis);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    // A script's input as the toolkit delivers a person's: events that go
    // through the window's own event queue to its listeners.
    GameInput scripted() {
        return new GameInput() {
            @Override
            public void down(float x, float y) {
                mouse(MouseEvent.MOUSE_PRESSED, InputEvent.BUTTON1_DOWN_MASK, MouseEvent.BUTTON1, x, y);
            }

            @Override
            public void move(float x, float y) {
                mouse(MouseEvent.MOUSE_DRAGGED, InputEvent.BUTTON1_DOWN_MASK, MouseEvent.NOBUTTON, x,
                        y);
            }

            @Override
            public void up(float x, float y) {
                mouse(MouseEvent.MOUSE_RELEASED, 0, MouseEvent.BUTTON1, x, y);
            }

            @Override
            public void back() {
                send(new KeyEvent(surface, KeyEvent.KEY_PRESSED, System.currentTimeMillis(), 0,
                        KeyEvent.VK_ESCAPE, KeyEvent.CHAR_UNDEFINED));
            }

            @Override
            public void background() {
                send(new WindowEvent(frame, WindowEvent.WINDOW_ICONIFIED));
            }

            @Override
            public void foreground() {
                send(new WindowEvent(frame, WindowEvent.WINDOW_DEICONIFIED));
            }

            @Override
            public void quit() {
                send(new WindowEvent(frame, WindowEvent.WINDOW_CLOSING));
            }
        };
    }

    private void mouse(int id, int modifiers, int button, float x, float y) {
        send(new MouseEvent(surface, id, System.currentTimeMillis(), modifiers, Math.round(x),
                Math.round(y), 1, false, button));
    }

    // Dispatched to its component by the toolkit's thread, in queue order.
    private static void send(AWTEvent event) {
        EventQueue.invokeLater(() -> ((Component) event.getSource()).dispatchEvent(event));
    }
}
