// Broken files for the bad-input table: pictures and sounds damaged or odd in one known way.
#ifndef BROKEN_FILES_H
#define BROKEN_FILES_H

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "files.h"
#include "png_writer.h"

// Cuts a file down to its first `keep` bytes.
void Truncate(const std::string& file, size_t keep);
// A picture of side x side pixels, in one colour, truly that big.
void WriteHugePicture(const std::string& file, int side);
// A PNG of some 30 KB that declares a picture of width x height pixels.
void WriteDeclaredHugePicture(const std::string& file, int width, int height);
// Small files in other picture formats than PNG, each declaring a picture of
// width x height pixels (at most 65535 a side), as an attacker would name
// them: "title.png". A BMP compressed with RLE8 of 1080 bytes, a GIF, a
// binary PNM (P6) and an RLE TGA, each a few bytes past its header.
enum OtherFormat { BMP_RLE8, GIF, PNM, TGA };
std::vector<Uint8> DeclaredHugeOtherFormat(OtherFormat format, Uint16 width, Uint16 height);

// The picture as an artist might export it with transparency instead of the
// key colour: every key-coloured pixel becomes fully transparent black.
void ReplaceKeyWithAlpha(const std::string& file);

#endif
