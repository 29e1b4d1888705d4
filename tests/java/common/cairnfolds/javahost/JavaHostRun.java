package cairnfolds.javahost;

import com.Brakvale.Cairnfolds_GP.NativeMethods;
import org.cairnfolds.engine.EngineInput;
import org.cairnfolds.engine.EngineRenderer;
import org.cairnfolds.engine.EngineSetup;

/**
 * One start of the game in this Java VM, played the way the phone app plays it: the library is
 * loaded on the main thread, and a drawing thread starts the renderer and steps frames. The
 * arguments are the steps:
 *   frames N | back | tap X Y (design points) | focus true|false | dump FILE | screenshot FILE | close
 *   | holds FILE TEXT (whether the file's bytes hold the text)
 * Properties: cairnfolds.library, cairnfolds.assets, cairnfolds.saves, cairnfolds.music.
 * Every step is written to stdout as "[run] ..."; a Java exception coming out of the library
 * fails the run (exit status 3).
 */
public final class JavaHostRun {
    static final int SURFACE_W = 360, SURFACE_H = 600;  // not the design size, so that touches are scaled

    private JavaHostRun() {}

    public static void main(String[] args) throws InterruptedException {
        System.load(System.getProperty("cairnfolds.library"));
        say("loaded");
        int[] status = {0};
        Thread drawing = new Thread(() -> status[0] = play(args), "cairnfolds-draw");
        drawing.start();
        drawing.join();
        say("done");
        System.exit(status[0]);
    }

    static int play(String[] args) {
        try {
            boolean opened = EngineSetup.nativeConfigure(System.getProperty("cairnfolds.assets"),
                    System.getProperty("cairnfolds.saves"), true);
            say("configured, save folder " + (opened ? "open" : "NOT open"));
            EngineRenderer.nativeInit(SURFACE_W, SURFACE_H);
            say("started");
            for (int i = 0; i < args.length; ++i) {
                String step = args[i];
                switch (step) {
                    case "frames": {
                        int n = Integer.parseInt(args[++i]);
                        int stepped = 0;
                        boolean goesOn = true;
                        while (stepped < n && goesOn) {
                            goesOn = EngineRenderer.nativeDrawFrame();
                            ++stepped;
                        }
                        say("frames " + stepped + (goesOn ? "" : ", the game has ended"));
                        break;
                    }
                    case "back":
                        EngineInput.nativeBackPressed();
                        say("back");
                        break;
                    case "tap": {
                        float x = Float.parseFloat(args[++i]), y = Float.parseFloat(args[++i]);
                        float px = x * SURFACE_W / 480f, py = (800f - y) * SURFACE_H / 800f;
                        EngineInput.nativeTouch(EngineInput.TOUCH_DOWN, px, py);
                        EngineRenderer.nativeDrawFrame();
                        EngineInput.nativeTouch(EngineInput.TOUCH_UP, px, py);
                        say("tap " + x + " " + y);
                        break;
                    }
                    case "focus": {
                        boolean focused = Boolean.parseBoolean(args[++i]);
                        NativeMethods.handleOnWindowFocusChanged(focused);
                        say("focus " + focused);
                        break;
                    }
                    case "dump": {
                        String file = args[++i];
                        say("dump " + (EngineRenderer.nativeDumpScene(file) ? "written" : "FAILED") + " " + file);
                        break;
                    }
                    case "screenshot": {
                        String file = args[++i];
                        say("screenshot " + (EngineRenderer.nativeSaveScreenshot(file) ? "written" : "FAILED") + " " + file);
                        break;
                    }
                    case "holds": {
                        // Whether a file holds a text, looked at while the game's process still runs.
                        java.nio.file.Path file = java.nio.file.Path.of(args[++i]);
                        String text = args[++i];
                        boolean holds = java.nio.file.Files.exists(file) && new String(java.nio.file.Files.readAllBytes(file),
                                java.nio.charset.StandardCharsets.ISO_8859_1).contains(text);
                        say("file " + file + (holds ? " holds " : " lacks ") + text);
                        break;
                    }
                    case "close":
                        NativeMethods.nativeCloseGame();
                        say("closed");
                        break;
                    default:
                        say("FAILED: unknown step '" + step + "'");
                        return 2;
                }
            }
            return 0;
        } catch (Throwable t) {
            // A native entry that returns with an exception pending lands here.
            say("FAILED: " + t);
            t.printStackTrace(System.out);
            return 3;
        }
    }

    static void say(String what) {
        System.out.println("[run] " + what);
        System.out.flush();
    }
}
