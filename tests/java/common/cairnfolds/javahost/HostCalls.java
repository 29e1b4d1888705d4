package cairnfolds.javahost;

/** Writes down each call the game makes into the host, for the test to read in the transcript. */
public final class HostCalls {
    private HostCalls() {}

    public static void record(String method, String detail) {
        System.out.println("[host] " + method + " on thread " + Thread.currentThread().getName()
                + (detail.isEmpty() ? "" : " " + detail));
        System.out.flush();
    }

    /** How the host answers: "true" or "false" for the music question, or "throw". */
    public static String answer() {
        return System.getProperty("cairnfolds.music", "true");
    }
}
