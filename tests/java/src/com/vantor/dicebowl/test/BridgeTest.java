package com.vantor.dicebowl.test;

import com.vantor.dicebowl.DiceActivity;
import com.vantor.dicebowl.NativeBridge;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;

/**
 * Drives the native bridge from a real JVM: the natives the library exports, and the native
 * controller calling the host activity's static methods. Exits with 1 on the first mismatch.
 * Arguments: the game library and the probe library, as absolute paths.
 */
public final class BridgeTest {
    /** Services that record what the native side sent and answer as a phone in China would. */
    static final class RecordingServices implements DiceActivity.Services {
        final List<String> screens = new ArrayList<>();
        final List<String> urls = new ArrayList<>();
        int postInits;
        String country = "CN";
        boolean throwOnScreen;

        @Override
        public void postInitApp() {
            postInits++;
        }

        @Override
        public String getLocaleCountry() {
            return country;
        }

        @Override
        public void sendScreen(String screenName) {
            if (throwOnScreen) {
                throw new IllegalStateException("analytics down");
            }
            screens.add(screenName);
        }

        @Override
        public boolean openUrl(String url, String extra) {
            urls.add(url + "|" + extra);
            return false;
        }
    }

    private static int checks;

    private BridgeTest() {
    }

    private static void check(boolean ok, String what) {
        checks++;
        if (!ok) {
            System.err.println("FAIL: " + what);
            System.exit(1);
        }
    }

    private static void same(Object expected, Object actual, String what) {
        check(expected == null ? actual == null : expected.equals(actual),
                what + ": expected <" + expected + "> got <" + actual + ">");
    }

    private static String repeat(String text, int times) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < times; i++) {
            out.append(text);
        }
        return out.toString();
    }

    private static void versionIs(String expected, String what) {
        same(expected, BridgeProbe.appVersion(), what);
        byte[] bytes = BridgeProbe.appVersionBytes();
        check(bytes.length <= 31, what + ": " + bytes.length + " bytes kept");
        same(expected, new String(bytes, StandardCharsets.UTF_8), what + " (bytes as UTF-8)");
    }

    public static void main(String[] args) {
        if (args.length != 2) {
            System.err.println("usage: BridgeTest <libdicebowl_jni.so> <probe.so>");
            System.exit(2);
        }
        RecordingServices services = new RecordingServices();
        DiceActivity.setServices(services);
        NativeBridge.load(args[0]);
        System.load(args[1]);

        // The natives the Java side calls.
        same(5, NativeBridge.add(2, 3), "add(2, 3)");
        same(Integer.MIN_VALUE, NativeBridge.add(Integer.MAX_VALUE, 1), "add wraps like Java");
        same(-7, NativeBridge.add(-3, -4), "add of negatives");
        same("Hello: ndk_demo C++ via Vantor Android Studio", NativeBridge.hello(), "hello()");
        NativeBridge.setLocation(25.03, 121.56);
        NativeBridge.startAppParam(null);
        NativeBridge.startAppParam("launch=dice");

        versionIs("Version", "version before any call");
        NativeBridge.setAppVersion("2.1.0");
        versionIs("2.1.0", "short version");
        String longText = repeat("0123456789", 20);
        NativeBridge.setAppVersion(longText);
        versionIs(longText.substring(0, 31), "200-character version");
        // Three bytes a character: ten fit in 31 bytes, the eleventh would be split.
        NativeBridge.setAppVersion(repeat("版本", 10));
        versionIs(repeat("版本", 5), "CJK version");
        NativeBridge.setAppVersion("v2é" + repeat("版", 12));
        versionIs("v2é" + repeat("版", 9), "mixed widths");
        // Characters outside the BMP are surrogate pairs in Java and four bytes in UTF-8.
        NativeBridge.setAppVersion("a" + repeat("\uD83C\uDFB2", 10));
        versionIs("a" + repeat("\uD83C\uDFB2", 7), "dice emoji");
        NativeBridge.setAppVersion("x\uD800y");
        versionIs("x\uFFFDy", "lone surrogate");
        NativeBridge.setAppVersion(null);
        versionIs("x\uFFFDy", "null leaves the version");
        NativeBridge.setAppVersion("");
        versionIs("", "empty version");

        // Strings both ways without trusting modified UTF-8.
        String tricky = "\u0000zero \uD83C\uDFB2 \uDC00 end";
        same("", BridgeProbe.roundTrip("\u0000zero"), "embedded zero ends the native text");
        same("zero \uD83C\uDFB2 \uFFFD end", BridgeProbe.roundTrip(tricky.substring(1)), "round trip");
        same(null, BridgeProbe.roundTrip(null), "null round trip");
        byte[] broken = {'o', 'k', (byte) 0xC3, '!', (byte) 0xF0, (byte) 0x9F, (byte) 0x8E, (byte) 0xB2,
            (byte) 0xED, (byte) 0xA0, (byte) 0x80};
        same("ok\uFFFD!\uD83C\uDFB2\uFFFD\uFFFD\uFFFD", BridgeProbe.fromBytes(broken), "invalid UTF-8 to Java");

        // Native code calling the activity's static methods.
        check(BridgeProbe.isInJvm(), "the library knows its JVM and the activity class");
        same("CN", BridgeProbe.localeCountry(), "getLocaleCountryJNI");
        services.country = null;
        same("", BridgeProbe.localeCountry(), "a null country");
        services.country = "CN";
        check(!BridgeProbe.openUrl("https://www.example.com/help", null), "openUrlJNI's false");
        check(!BridgeProbe.openUrl("https://www.example.com/a", "extra"), "openUrlJNI's false with extra");
        same(Arrays.asList("https://www.example.com/help|null", "https://www.example.com/a|extra"),
                services.urls, "addresses received");
        BridgeProbe.sendScreen("Main");
        BridgeProbe.sendScreen("Dice-Normal");
        BridgeProbe.sendScreen("幫助");
        same(Arrays.asList("Main", "Dice-Normal", "幫助"), services.screens, "screen names in order");
        services.throwOnScreen = true;
        BridgeProbe.sendScreen("Lost");
        services.throwOnScreen = false;
        BridgeProbe.sendScreen("After");
        same("After", services.screens.get(services.screens.size() - 1), "a throwing method is survived");
        BridgeProbe.postInit();
        same(1, services.postInits, "postInitAppJNI called once");
        same("string=[] wrong=[] bool=false pending=false", BridgeProbe.missingMethods(), "missing methods");

        int threadsBefore = Thread.getAllStackTraces().size();
        same("CN", BridgeProbe.localeCountryFromNativeThread(), "country asked from a native thread");
        same(threadsBefore, Thread.getAllStackTraces().size(), "the native thread left the JVM when it ended");
        same("FromThread", services.screens.get(services.screens.size() - 1), "screen sent from a native thread");

        // The activity's own answers (the JVM runs with the locale zh_CN, headless).
        DiceActivity.setServices(null);
        same(Locale.getDefault().getCountry(), BridgeProbe.localeCountry(), "the JVM's locale country");
        same("CN", BridgeProbe.localeCountry(), "the JVM's locale country is CN");
        check(!BridgeProbe.openUrl("https://www.example.com/", null), "a headless JVM opens no page");
        BridgeProbe.sendScreen("Main");
        DiceActivity.setServices(services);

        services.screens.clear();
        same(3000, BridgeProbe.repeatCalls(3000), "repeated calls");
        same(3000, services.screens.size(), "repeated screens");
        same(3001, services.postInits, "repeated post-inits");

        System.out.println("bridge test: " + checks + " checks passed");
    }
}
