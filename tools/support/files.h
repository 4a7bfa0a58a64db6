// Files for tests and tools: reading a whole file, writing bytes, and WAV files made to order.
#ifndef SUPPORT_FILES_H
#define SUPPORT_FILES_H

#include <SDL.h>

#include <string>
#include <vector>

// A whole file as text or as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& file);
std::vector<Uint8> ReadBytes(const std::string& file);
void WriteBytes(const std::string& file, const std::vector<Uint8>& bytes);

// Little-endian integers appended to a byte buffer.
void Put16(std::vector<Uint8>& bytes, Uint16 value);
void Put32(std::vector<Uint8>& bytes, Uint32 value);

// The format line of a WAV file.
struct WavFormat
{
    Uint16 code;      // 1: PCM, 3: IEEE float
    Uint16 channels;
    Uint32 rate;
    Uint16 bits;
};

// The bytes of a RIFF WAVE file: a 16-byte fmt chunk and one data chunk.
std::vector<Uint8> WavBytes(const WavFormat& format, const std::vector<Uint8>& data);
void WriteWav(const std::string& file, const WavFormat& format, const std::vector<Uint8>& data);
// A WAV file of `frames` frames of a quiet square wave in the given format.
void WriteSquareWav(const std::string& file, const WavFormat& format, int frames);

#endif
