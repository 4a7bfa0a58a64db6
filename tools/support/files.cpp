// Files for tests and tools: whole files, bytes and WAV files.
#include "files.h"

#include <cstring>
#include <fstream>
#include <iterator>

std::string ReadFile(const std::string& file)
{
    // A file that cannot be opened leaves the stream failed and the iterators equal, so the result
    // is empty.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Uint8> ReadBytes(const std::string& file)
{
    std::string text = ReadFile(file);
    return std::vector<Uint8>(text.begin(), text.end());
}

void WriteBytes(const std::string& file, const std::vector<Uint8>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write((const char*)bytes.data(), bytes.size());
}

void Put16(std::vector<Uint8>& bytes, Uint16 value)
{
    // The low byte comes first: 0x1234 is written as 0x34, 0x12.
    bytes.push_back(value & 0xFF);
    bytes.push_back(value >> 8);
}

void Put32(std::vector<Uint8>& bytes, Uint32 value)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back((value >> (8 * i)) & 0xFF);
}

std::vector<Uint8> WavBytes(const WavFormat& f, const std::vector<Uint8>& data)
{
    std::vector<Uint8> bytes;
    // Bytes per frame: 2 channels of 16 bits give 4.
    const Uint16 blockAlign = f.channels * f.bits / 8;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after its own 8 bytes: "WAVE" (4), the fmt header and body
    // (8+16), and the data header (8), which make 36, plus the data.
    Put32(bytes, 36 + data.size());
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(bytes, 16);
    Put16(bytes, f.code);
    Put16(bytes, f.channels);
    Put32(bytes, f.rate);
    // Byte rate, for example 44100 × 4 = 176400.
    Put32(bytes, f.rate * blockAlign);
    Put16(bytes, blockAlign);
    Put16(bytes, f.bits);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put32(bytes, data.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

void WriteWav(const std::string& file, const WavFormat& format, const std::vector<Uint8>& data)
{
    WriteBytes(file, WavBytes(format, data));
}

void WriteSquareWav(const std::string& file, const WavFormat& format, int frames)
{
    std::vector<Uint8> data;
    for (int f = 0; f < frames; f++) {
        // The level flips every 50 frames, so one period is 100 frames (441 Hz at 44100 Hz).
        bool high = (f / 50) % 2 == 0;
        for (int c = 0; c < format.channels; c++) {
            // Format code 3 always writes 32-bit floats, whatever `bits` says. memcpy copies the
            // float's bit pattern, and Put32 writes it little-endian.
            if (format.code == 3) {
                float v = high ? 0.1f : -0.1f;
                Uint32 u;
                memcpy(&u, &v, 4);
                Put32(data, u);
            } else if (format.bits == 8) {
                // 8-bit PCM is unsigned and centred on 128, so this swings ±12.
                data.push_back(high ? 140 : 116);
            } else {
                // 16-bit PCM is signed; the cast keeps the two's-complement bits of -3000.
                Put16(data, (Uint16)(high ? 3000 : -3000));
            }
        }
    }
    WriteWav(file, format, data);
}
