package com.vantor.dicebowl.test;

/** Test-only natives that run the game library's controller from inside the JVM. */
final class BridgeProbe {
    private BridgeProbe() {
    }

    static native boolean isInJvm();

    static native String appVersion();

    static native byte[] appVersionBytes();

    static native String localeCountry();

    static native String localeCountryFromNativeThread();

    static native boolean openUrl(String url, String extra);

    static native void sendScreen(String name);

    static native void postInit();

    static native String missingMethods();

    static native int repeatCalls(int rounds);

    static native String roundTrip(String text);

    static native String fromBytes(byte[] bytes);
}
