/*
 * Lists the shader combinations that the tests walk through and points the engine's file reading
 * at the test resources. AllShaderCases tries each program with 16 switch settings and keeps those
 * whose switches apply to it, and Label names a case in failure messages. A
 * CScopedResourceRootReader has to be alive while shader files are loaded, because its destructor
 * puts the previous reader back.
 */
#pragma once
// Every program and feature combination the render engine can build, for the shader tests.

#include <string>
#include <vector>

#include "engine/graphics/shader_source.h"
#include "engine/io/host_file.h"

struct SShaderCase
{
    Vantor3D::ENUM_SHADER_PROGRAM m_program;
    Vantor3D::SShaderSwitch m_switch;

    std::string Label() const
    {
        std::string label = Vantor3D::GetShaderProgramName(m_program);
        label += m_switch.m_bPixelLighting ? " +pixel" : "";
        label += m_switch.m_bCartoon ? " +cartoon" : "";
        label += m_switch.m_bPCF ? " +pcf" : "";
        label += m_switch.m_bWaterSpecular ? " +specular" : "";
        return label;
    }
};

inline std::vector<SShaderCase> AllShaderCases()
{
    using namespace Vantor3D;
    std::vector<SShaderCase> cases;
    for (int p = 0; p < SHADER_PROGRAM_COUNT; ++p)
    {
        ENUM_SHADER_PROGRAM program = static_cast<ENUM_SHADER_PROGRAM>(p);
        // Each of the four low bits stands for one switch, so bits 5 means pixel lighting with
        // PCF.
        for (int bits = 0; bits < 16; ++bits)
        {
            SShaderSwitch sw;
            sw.m_bPixelLighting = (bits & 1) != 0;
            sw.m_bCartoon = (bits & 2) != 0;
            sw.m_bPCF = (bits & 4) != 0;
            sw.m_bWaterSpecular = (bits & 8) != 0;
            bool lightingSwitches = program == SHADER_LIGHTING || program == SHADER_SHADOWMAP ||
                                    program == SHADER_SHADOW_CSM;
            bool pcfSwitch = program == SHADER_SHADOWMAP || program == SHADER_SHADOW_CSM;
            bool specularSwitch = program == SHADER_WATER;
            // Drops a setting that turns on a switch the program does not take, which would only
            // repeat another case. SHADER_WATER keeps bits 0 and 8, SHADER_LIGHTING keeps 0 to 3,
            // and SHADER_SIMPLE keeps 0 alone.
            if ((!lightingSwitches && (sw.m_bPixelLighting || sw.m_bCartoon)) || (!pcfSwitch && sw.m_bPCF) ||
                (!specularSwitch && sw.m_bWaterSpecular))
            {
                continue;
            }
            cases.push_back({program, sw});
        }
    }
    return cases;
}

// Shader files are named relative to the resource root, as on the device.
class CScopedResourceRootReader
{
public:
    // Keeping the reader that was set before lets nested objects unwind in reverse order.
    CScopedResourceRootReader() : m_prev(Vantor3D::SetHostFileReader(&ReadFromRoot)) {}
    ~CScopedResourceRootReader() { Vantor3D::SetHostFileReader(m_prev); }

private:
    static bool ReadFromRoot(const char* path, std::vector<unsigned char>& out)
    {
        std::string full = std::string(V3D_RES_DIR) + "/" + path;
        return Vantor3D::DefaultReadFile(full.c_str(), out);
    }
    Vantor3D::HostReadFileFn m_prev;
};
