package cairnfolds.javahost;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

/**
 * The game's library under real Java VMs: each start is a JavaHostRun in a VM of its own, run
 * with -Xcheck:jni, and its transcript (the VM's, the engine's log and the host's calls) is
 * checked here. Properties: cairnfolds.library, cairnfolds.assets, and the class paths
 * cairnfolds.classes (engine, host runner), cairnfolds.host (the app's class) and
 * cairnfolds.lacking (an app without the methods the game looks for). CAIRNFOLDS_JAVA_PRELOAD
 * in the environment becomes the started VMs' LD_PRELOAD (a sanitizer runtime).
 */
public final class JavaHostTest {
    // What a VM checking JNI says about a misuse, and what the sanitizers say.
    static final Pattern JNI_FAULT = Pattern.compile(
            "WARNING in native method|WARNING: JNI|FATAL ERROR in native method|JNI call made|JNI DetachCurrentThread");
    static final Pattern SANITIZER_FAULT = Pattern.compile(
            "ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer");
    static final String DRAW_THREAD = "cairnfolds-draw";
    static final String MUSIC_ON = "icon_yinxiao_kai.png", MUSIC_OFF = "icon_yinxiao_gaun.png";
    // Loading, the fade and the title's entrance, until the menu's buttons are all there.
    static final String MENU_FRAMES = "240";
    static final String MUSIC_BUTTON_X = "140", MUSIC_BUTTON_Y = "50";  // the main menu's
    static final String EXIT_BUTTON_X = "430", EXIT_BUTTON_Y = "50";

    final List<String> failures = new ArrayList<>();
    final Path work;

    JavaHostTest(Path work) {
        this.work = work;
    }

    public static void main(String[] args) throws Exception {
        Path work = Files.createTempDirectory("cairnfolds-java-host");
        JavaHostTest test = new JavaHostTest(work);
        test.hostAnswersYes();
        test.hostAnswersNoThenPlayerSwitchesSoundOn();
        test.savedSwitchOutweighsTheHost();
        test.hostClosesAtOnce();
        test.hostLacksTheMethods();
        test.hostMethodsThrow();
        if (test.failures.isEmpty()) {
            deleteTree(work);
            System.out.println("all Java host checks passed");
            System.exit(0);
        }
        System.out.println(test.failures.size() + " check(s) failed (files kept in " + work + "):");
        for (String f : test.failures) System.out.println("  FAILED " + f);
        System.exit(1);
    }

    // ---- the starts ----

    void hostAnswersYes() throws Exception {
        Path saves = work.resolve("yes");
        Run r = run("yes", "cairnfolds.host", "true", saves,
                "frames", MENU_FRAMES, "dump", dump("yes-menu"), "back", "frames", "1",
                "focus", "false", "frames", "30", "focus", "true", "frames", "30",
                "dump", dump("yes-after"), "screenshot", file("yes.png"), "close",
                "holds", saves.resolve("cairnfolds.db").toString(), "goods_info11", "frames", "1",
                "focus", "false", "close");
        r.expectCount("[host] isMusicEnable on thread " + DRAW_THREAD + " -> true", 1);
        r.expectCount("[host] exitGame on thread " + DRAW_THREAD, 1);
        r.expectOrder("[run] dump written", "[host] exitGame", "[run] back");
        r.expectOrder("[run] started", "[host] isMusicEnable", "[run] frames " + MENU_FRAMES);
        expectMenu("yes-menu", MUSIC_ON);
        expectMenu("yes-after", MUSIC_ON);  // the exit question and the focus changes leave the game going
        r.expectCount("[run] frames 1, the game has ended", 1);
        // A finishing app still loses focus, and a second "yes" closes again: both come too late.
        r.expectOrder("[run] frames 1, the game has ended", "handleOnWindowFocusChanged: the game has closed; ignored",
                "nativeCloseGame: the game has closed; ignored", "[run] done");
        // The close made the values durable: after its flush the database file itself, not only
        // its write-ahead log, holds the treasure keys the close writes.
        r.expectOrder("[run] closed", "cairnfolds.db holds goods_info11");
        expectPicture(file("yes.png"));
    }

    void hostAnswersNoThenPlayerSwitchesSoundOn() throws Exception {
        Run r = run("no", "cairnfolds.host", "false", work.resolve("switched"),
                "frames", MENU_FRAMES, "dump", dump("no-menu"), "tap", MUSIC_BUTTON_X, MUSIC_BUTTON_Y, "frames", "30",
                "dump", dump("no-switched"), "close");
        r.expectCount("[host] isMusicEnable on thread " + DRAW_THREAD + " -> false", 1);
        expectMenu("no-menu", MUSIC_OFF);
        expectMenu("no-switched", MUSIC_ON);
    }

    void savedSwitchOutweighsTheHost() throws Exception {
        // The folder of the start before, where the player switched sound on.
        Run r = run("saved", "cairnfolds.host", "false", work.resolve("switched"),
                "frames", MENU_FRAMES, "dump", dump("saved-menu"), "close");
        r.expectCount("[host] isMusicEnable on thread " + DRAW_THREAD + " -> false", 1);
        expectMenu("saved-menu", MUSIC_ON);
    }

    void hostClosesAtOnce() throws Exception {
        // The exit button's question, answered "yes" inside the call: the game is freed while
        // the button's handler is still on the stack.
        Run r = run("at-once", "cairnfolds.host", "true", work.resolve("at-once"), List.of("-Dcairnfolds.closeAtOnce=true"),
                "frames", MENU_FRAMES, "tap", EXIT_BUTTON_X, EXIT_BUTTON_Y, "frames", "1");
        r.expectCount("[host] exitGame on thread " + DRAW_THREAD, 1);
        r.expectOrder("[host] exitGame", "[run] tap", "[run] frames 1, the game has ended");
    }

    void hostLacksTheMethods() throws Exception {
        Run r = run("lacking", "cairnfolds.lacking", "true", work.resolve("lacking"),
                "frames", MENU_FRAMES, "dump", dump("lacking-menu"), "back", "frames", "30",
                "dump", dump("lacking-after"), "close", "frames", "1");
        r.expectCount("jni::函数不存在isMusicEnable()", 1);
        r.expectCount("jni:此函数不存在showExitDialog()", 1);
        r.expectOrder("[run] dump written", "jni:此函数不存在showExitDialog()", "[run] back");
        r.expectCount("[host]", 0);  // neither the int nor the instance method is called
        expectMenu("lacking-menu", MUSIC_ON);  // sound is on when the host cannot say
        expectMenu("lacking-after", MUSIC_ON);
        r.expectCount("[run] frames 1, the game has ended", 1);
    }

    void hostMethodsThrow() throws Exception {
        Run r = run("throws", "cairnfolds.host", "throw", work.resolve("throws"),
                "frames", MENU_FRAMES, "dump", dump("throws-menu"), "back", "frames", "30",
                "dump", dump("throws-after"), "close", "frames", "1");
        r.expectCount("[host] isMusicEnable on thread " + DRAW_THREAD, 1);
        r.expectCount("[host] exitGame on thread " + DRAW_THREAD, 1);
        r.expectCount("threw an exception", 2);
        expectMenu("throws-menu", null);
        expectMenu("throws-after", null);
        r.expectCount("[run] frames 1, the game has ended", 1);
    }

    // ---- running one start ----

    final class Run {
        final String name;
        final String transcript;
        final List<String> lines = new ArrayList<>();

        Run(String name, String transcript) {
            this.name = name;
            this.transcript = transcript;
            for (String l : transcript.split("\n")) lines.add(l);
        }

        void expectCount(String text, int expected) {
            int n = 0;
            for (String l : lines)
                if (l.contains(text)) ++n;
            check(n == expected, name + ": '" + text + "' appears " + n + " time(s), expected " + expected);
        }

        int indexOf(String text) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines.get(i).contains(text)) return i;
            return -1;
        }

        // Each text first appears after the one before it.
        void expectOrder(String... texts) {
            int last = -1;
            for (String t : texts) {
                int i = indexOf(t);
                check(i > last, name + ": '" + t + "' should come after '" + (last < 0 ? "the start" : lines.get(last)) + "'");
                if (i < 0) return;
                last = i;
            }
        }
    }

    Run run(String name, String variantProperty, String music, Path saves, String... steps) throws Exception {
        return run(name, variantProperty, music, saves, List.of(), steps);
    }

    Run run(String name, String variantProperty, String music, Path saves, List<String> vmOptions, String... steps)
            throws Exception {
        String classPath = System.getProperty("cairnfolds.classes") + File.pathSeparator + System.getProperty(variantProperty);
        List<String> cmd = new ArrayList<>();
        cmd.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        cmd.add("-Xcheck:jni");
        // The suite runs many tests at once: one collector thread and the quick compiler only.
        cmd.add("-XX:+UseSerialGC");
        cmd.add("-XX:TieredStopAtLevel=1");
        cmd.add("-Dcairnfolds.library=" + System.getProperty("cairnfolds.library"));
        cmd.add("-Dcairnfolds.assets=" + System.getProperty("cairnfolds.assets"));
        cmd.add("-Dcairnfolds.saves=" + saves);
        cmd.add("-Dcairnfolds.music=" + music);
        cmd.add("-Dfile.encoding=UTF-8");
        cmd.addAll(vmOptions);
        cmd.add("-cp");
        cmd.add(classPath);
        cmd.add(JavaHostRun.class.getName());
        for (String s : steps) cmd.add(s);

        ProcessBuilder pb = new ProcessBuilder(cmd).redirectErrorStream(true);
        String preload = System.getenv("CAIRNFOLDS_JAVA_PRELOAD");
        if (preload != null && !preload.isEmpty()) pb.environment().put("LD_PRELOAD", preload);
        System.out.println("==== " + name + ": " + String.join(" ", steps));
        Process p = pb.start();
        String transcript = readAll(p.getInputStream());
        boolean finished = p.waitFor(300, TimeUnit.SECONDS);
        if (!finished) p.destroyForcibly();
        System.out.print(transcript.replaceAll("(?m)^", "  | "));
        System.out.println();

        Run r = new Run(name, transcript);
        check(finished && p.exitValue() == 0, name + ": the VM ended with status " + (finished ? p.exitValue() : "(hung)"));
        r.expectCount("[run] done", 1);
        r.expectCount("[run] FAILED", 0);
        r.expectCount("save folder open", 1);
        for (String l : r.lines) {
            check(!JNI_FAULT.matcher(l).find(), name + ": the VM reports a JNI fault: " + l);
            check(!SANITIZER_FAULT.matcher(l).find(), name + ": a sanitizer reports: " + l);
        }
        return r;
    }

    // ---- what a start leaves behind ----

    String dump(String name) {
        return file(name + ".json");
    }

    String file(String name) {
        return work.resolve(name).toString();
    }

    static final Pattern FRAME = Pattern.compile("\"frame\"\\s*:\\s*\"(icon_yinxiao_[a-z]+\\.png)\"");

    // The running scene is the main menu, showing the music button with the given picture
    // (any picture when null).
    void expectMenu(String dumpName, String musicPicture) throws IOException {
        Path path = Path.of(dump(dumpName));
        if (!check(Files.exists(path), dumpName + ": no scene dump")) return;
        String json = Files.readString(path);
        check(Pattern.compile("\"class\"\\s*:\\s*\"UIMainMenu\"").matcher(json).find(), dumpName + ": the main menu is not running");
        Matcher m = FRAME.matcher(json);
        List<String> found = new ArrayList<>();
        while (m.find()) found.add(m.group(1));
        check(found.size() == 1, dumpName + ": expected one music picture, found " + found);
        if (musicPicture != null && found.size() == 1)
            check(found.get(0).equals(musicPicture), dumpName + ": the music button shows " + found.get(0) + ", expected " + musicPicture);
    }

    // A frame was drawn at the surface's size, and it is not blank.
    void expectPicture(String path) throws IOException {
        File f = new File(path);
        if (!check(f.exists(), "no screenshot " + path)) return;
        BufferedImage img = ImageIO.read(f);
        if (!check(img != null, path + " is not a picture")) return;
        check(img.getWidth() == JavaHostRun.SURFACE_W && img.getHeight() == JavaHostRun.SURFACE_H,
                path + " is " + img.getWidth() + " x " + img.getHeight());
        int first = img.getRGB(0, 0);
        boolean varied = false;
        for (int y = 0; y < img.getHeight() && !varied; y += 7)
            for (int x = 0; x < img.getWidth() && !varied; x += 7) varied = img.getRGB(x, y) != first;
        check(varied, path + " is one colour");
    }

    // ---- helpers ----

    boolean check(boolean ok, String what) {
        if (!ok) failures.add(what);
        return ok;
    }

    static String readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        in.transferTo(out);
        return out.toString(StandardCharsets.UTF_8);
    }

    static void deleteTree(Path root) throws IOException {
        try (Stream<Path> s = Files.walk(root)) {
            for (Path p : (Iterable<Path>) s.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }
}
