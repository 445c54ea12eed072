package tilecore.host;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * What the stand-ins were asked, and how they answer. Every call is recorded as
 * "method(arg,arg)" (a null text as "<null>"); native tests drain the record, script the answers
 * of the queries and make methods throw.
 */
public final class HostLog {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, Boolean> answers = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();
    private static Object[] lastArgs = new Object[0];
    private static int videoResult = 1;

    /** showVideo answers with no callback at all when its result is set to this. */
    public static final int NO_CALLBACK = Integer.MIN_VALUE;

    private HostLog() {}

    /** Records one call; throws when the method was made to throw. */
    public static synchronized void record(String method, Object... args) {
        StringBuilder entry = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) entry.append(',');
            entry.append(args[i] == null ? "<null>" : args[i].toString());
        }
        calls.add(entry.append(')').toString());
        lastArgs = args.clone();
        if (throwing.contains(method)) throw new IllegalStateException("scripted failure of " + method);
    }

    public static synchronized String[] drain() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    /** The i-th text argument of the last recorded call, exactly as Java received it. */
    public static synchronized String lastText(int i) {
        return i >= 0 && i < lastArgs.length && lastArgs[i] instanceof String ? (String) lastArgs[i] : null;
    }

    public static synchronized void setAnswer(String method, boolean value) { answers.put(method, value); }

    public static synchronized boolean answer(String method, boolean fallback) {
        Boolean a = answers.get(method);
        return a == null ? fallback : a;
    }

    public static synchronized void setThrowing(String method, boolean on) {
        if (on) throwing.add(method);
        else throwing.remove(method);
    }

    public static synchronized void setVideoResult(int result) { videoResult = result; }

    public static synchronized int videoResult() { return videoResult; }

    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        throwing.clear();
        lastArgs = new Object[0];
        videoResult = 1;
    }

    /** Runs a callback now, or on a new Java thread that has finished when this returns. */
    public static void deliver(Runnable callback, boolean onThread) {
        if (!onThread) {
            callback.run();
            return;
        }
        Thread t = new Thread(callback, "host-callback");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
