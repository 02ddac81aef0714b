// The anchor of the cold-start benchmark: the least a program must do to show a first frame
// headless on this machine. It makes an ES 2.0 context on an EGL pbuffer of the game's window
// size, clears it, reads a pixel back (so the clear really ran) and exits; with a frame count
// it repeats clear and read that many times (the peak-memory anchor).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

EGLDisplay OpenDisplay()
{
    auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && ext && std::strstr(ext, "EGL_MESA_platform_surfaceless"))
    {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr))
        {
            return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr))
    {
        return d;
    }
    return EGL_NO_DISPLAY;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1;
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY)
    {
        fprintf(stderr, "bare: no EGL display\n");
        return 1;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1 || !eglBindAPI(EGL_OPENGL_ES_API))
    {
        fprintf(stderr, "bare: no EGL config\n");
        return 1;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, 540, EGL_HEIGHT, 960, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context))
    {
        fprintf(stderr, "bare: no ES 2.0 context\n");
        return 1;
    }
    unsigned char pixel[4] = {};
    for (int i = 0; i < frames; ++i)
    {
        glClearColor(0.36f, 0.22f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglDestroySurface(display, surface);
    eglTerminate(display);
    return pixel[0] == 0 ? 1 : 0;
}
