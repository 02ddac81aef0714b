#pragma once
// Loads a PVR file (legacy or version 3) from memory into a new GL texture: 2D or cube map,
// with every mip level the file holds. PVRTC data goes to GL compressed when the GL offers
// GL_IMG_texture_compression_pvrtc, and is decoded to RGBA otherwise when decompression is
// allowed. Unlike the interface it stands in for, the caller passes the byte count: nothing
// past it is read.

#include <GLES2/gl2.h>

#include <cstddef>

#include "platform/powervr/pod_scene.h"
#include "platform/powervr/pvr_format.h"

// On success *texName holds the new texture, left bound to its target, and *header (when not
// null) the file's header as version 3 (mip count including the base level). Levels below
// loadFromLevel are skipped. texPtr and metaData are accepted for callers' sake and unused.
EPVRTError PVRTTextureLoadFromPointer(const void* pointer, size_t size, GLuint* texName,
                                      PVRTextureHeaderV3* header = nullptr, bool allowDecompress = true,
                                      unsigned loadFromLevel = 0, const void* texPtr = nullptr,
                                      void* metaData = nullptr);

// Whether the current GL samples PVRTC itself.
bool PVRTHasPVRTCExtension();
