#pragma once
// A headless OpenGL ES 2.0 context for tests: an EGL pbuffer on Mesa (llvmpipe), no window and
// no display needed. Create one per test (or per fixture), check ok(), draw, read back. Unless
// MESA_GLES_VERSION_OVERRIDE is already set, the first context sets it to 2.0.
//
//     CTestGLContext gl(256, 256);
//     ASSERT_TRUE(gl.ok()) << gl.error();
//     ... draw into framebuffer 0 ...
//     std::vector<uint8_t> rgba = gl.ReadPixels();      // top row first
//     WritePNG("frame.png", rgba.data(), 256, 256);     // look at it

#include <cstdint>
#include <string>
#include <vector>

class CTestGLContext
{
public:
    // A current context on a width x height pbuffer with RGBA 8, depth 24 and stencil 8.
    CTestGLContext(int width = 256, int height = 256);
    ~CTestGLContext();
    CTestGLContext(const CTestGLContext&) = delete;
    CTestGLContext& operator=(const CTestGLContext&) = delete;

    bool ok() const { return m_bOk; }
    // Why the context could not be made (empty when ok()).
    const std::string& error() const { return m_strError; }
    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }

    // Makes this context current again (after another one was used).
    bool MakeCurrent();
    // RGBA bytes of the default framebuffer, rows from the top of the picture down.
    std::vector<uint8_t> ReadPixels() const;
    // The pixel at (x, y), y from the top; 4 bytes RGBA packed as R | G<<8 | B<<16 | A<<24.
    uint32_t PixelAt(int x, int y) const;

private:
    void* m_display = nullptr;
    void* m_surface = nullptr;
    void* m_context = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bOk = false;
    std::string m_strError;
};

// Writes width x height RGBA pixels (rows from the top) as a PNG; false on any I/O failure.
bool WritePNG(const std::string& path, const uint8_t* rgba, int width, int height);

// Reads a PNG into RGBA pixels (rows from the top); false when it cannot be read.
bool ReadPNG(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
