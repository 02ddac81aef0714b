package com.vantor.dicebowl;

/** The methods the native library exports to the Java side. */
public final class NativeBridge {
    /** The library's base name: libdicebowl_jni.so. */
    public static final String LIBRARY = "dicebowl_jni";

    private NativeBridge() {
    }

    /** Loads the library from java.library.path. */
    public static void load() {
        System.loadLibrary(LIBRARY);
    }

    /** Loads the library from an absolute path. */
    public static void load(String path) {
        System.load(path);
    }

    public static native void setLocation(double latitude, double longitude);

    public static native String hello();

    public static native int add(int a, int b);

    /** The version text the help screen shows; longer than 31 bytes of UTF-8 it is cut. */
    public static native void setAppVersion(String version);

    public static native void startAppParam(String parameter);
}
