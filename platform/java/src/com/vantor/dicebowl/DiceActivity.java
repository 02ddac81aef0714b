package com.vantor.dicebowl;

import java.awt.Desktop;
import java.awt.GraphicsEnvironment;
import java.net.URI;
import java.util.Locale;
import java.util.logging.Logger;

/**
 * The host activity: the device services the native library calls as static methods. What
 * answers them is a {@link Services} object; the default one asks the JVM (locale, desktop
 * browser) and logs analytics screen names. A phone build or a test installs its own.
 */
public final class DiceActivity {
    /** The device services behind the static methods. */
    public interface Services {
        void postInitApp();

        String getLocaleCountry();

        void sendScreen(String screenName);

        boolean openUrl(String url, String extra);
    }

    /** The JVM's own answers. */
    public static class JvmServices implements Services {
        private static final Logger LOG = Logger.getLogger("dicebowl");

        @Override
        public void postInitApp() {
        }

        @Override
        public String getLocaleCountry() {
            return Locale.getDefault().getCountry();
        }

        @Override
        public void sendScreen(String screenName) {
            LOG.info("screen " + screenName);
        }

        @Override
        public boolean openUrl(String url, String extra) {
            if (url == null || GraphicsEnvironment.isHeadless() || !Desktop.isDesktopSupported()) {
                return false;
            }
            try {
                Desktop desktop = Desktop.getDesktop();
                if (!desktop.isSupported(Desktop.Action.BROWSE)) {
                    return false;
                }
                desktop.browse(new URI(url));
                return true;
            } catch (Exception e) {
                return false;
            }
        }
    }

    private static volatile Services services = new JvmServices();

    private DiceActivity() {
    }

    /** Installs the services the static methods answer with; null restores the JVM's own. */
    public static void setServices(Services replacement) {
        services = replacement != null ? replacement : new JvmServices();
    }

    public static void postInitAppJNI() {
        services.postInitApp();
    }

    public static String getLocaleCountryJNI() {
        return services.getLocaleCountry();
    }

    public static void setSendGAI_JNI(String screenName) {
        services.sendScreen(screenName);
    }

    public static boolean openUrlJNI(String url, String extra) {
        return services.openUrl(url, extra);
    }
}
