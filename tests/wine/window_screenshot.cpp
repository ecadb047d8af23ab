/*
 * Captures a shown window from the screen as 0x00RRGGBB pixels and saves such a picture as an
 * uncompressed PNG. CaptureWindow copies the window's screen rectangle into a top-down 32-bit DIB
 * section. WritePng builds rows of one filter byte plus RGB, wraps them in stored deflate blocks
 * through StoredZlib, and frames IHDR, IDAT and IEND with PutChunk, which checksums each chunk
 * with Crc32. ScreenshotFolder gives the folder the files are written to.
 */
#include "tests/wine/window_screenshot.h"

#include <cstdio>

namespace zeltest {
namespace {

// The table is filled on the first call and kept in statics. The crc is inverted on entry and the
// result on exit, so passing back an earlier result continues the checksum, and the default 0
// starts a new one.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBigEndian(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data only, but the CRC covers type plus data, which is why both go into
// one buffer first; IEND with no data gives 12 bytes.
void PutChunk(std::vector<uint8_t>* file, const char type[4], const std::vector<uint8_t>& data) {
    PutBigEndian(file, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    file->insert(file->end(), typed.begin(), typed.end());
    PutBigEndian(file, Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t offset = 0;
    // Input is cut into blocks of at most 65535 bytes, the most a stored block's 16-bit length
    // holds: 70000 bytes give a 65535-byte block, then a 4465-byte one that alone is marked last.
    // Empty input still yields one empty last block.
    do {
        const size_t size = raw.size() - offset < 65535 ? raw.size() - offset : 65535;
        const bool last = offset + size == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(size & 0xFF));
        out.push_back(static_cast<uint8_t>(size >> 8));
        out.push_back(static_cast<uint8_t>(~size & 0xFF));
        out.push_back(static_cast<uint8_t>((~size >> 8) & 0xFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + size));
        offset += size;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed bytes, which zlib puts big-endian after the blocks.
    uint32_t a = 1;
    uint32_t b = 0;
    for (const uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(&out, (b << 16) | a);
    return out;
}

}  // namespace

WindowPicture CaptureWindow(HWND window) {
    WindowPicture picture;
    RECT frame;
    if (!GetWindowRect(window, &frame)) return picture;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    if (width <= 0 || height <= 0) return picture;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    // On any failure the picture stays empty, with width and height 0, which is what callers test
    // for.
    if (memory == nullptr || bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (memory != nullptr) DeleteDC(memory);
        return picture;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Wine's PrintWindow leaves the child controls out, so the picture is copied from the
    // screen, where the caller has put the window on top.
    HDC source = GetDC(nullptr);
    // GetWindowRect gave screen coordinates, so the copy is read from the screen at the frame's
    // top-left corner.
    const bool drawn = BitBlt(memory, 0, 0, width, height, source, frame.left, frame.top,
                              SRCCOPY | CAPTUREBLT) != FALSE;
    ReleaseDC(nullptr, source);
    // Makes sure the blit has finished before the DIB's memory is read directly.
    GdiFlush();
    if (drawn) {
        picture.width = width;
        picture.height = height;
        const uint32_t* source = static_cast<const uint32_t*>(bits);
        picture.pixels.assign(source, source + static_cast<size_t>(width) * height);
        // The top byte is cleared so every pixel reads as 0x00RRGGBB, whatever the blit left in
        // it.
        for (uint32_t& pixel : picture.pixels) pixel &= 0x00FFFFFF;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return picture;
}

bool WritePng(const std::wstring& path, const WindowPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    std::vector<uint8_t> raw;
    // One filter byte plus three bytes per pixel in each row: a 2x2 picture needs 2 * (1 + 6) = 14
    // bytes.
    raw.reserve(static_cast<size_t>(picture.height) * (1 + 3 * picture.width));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            raw.push_back(static_cast<uint8_t>(pixel >> 16));
            raw.push_back(static_cast<uint8_t>(pixel >> 8));
            raw.push_back(static_cast<uint8_t>(pixel));
        }
    }
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(&header, static_cast<uint32_t>(picture.width));
    PutBigEndian(&header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    PutChunk(&file, "IHDR", header);
    PutChunk(&file, "IDAT", StoredZlib(raw));
    PutChunk(&file, "IEND", {});
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (out == nullptr) return false;
    const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
    return fclose(out) == 0 && written;
}

std::wstring ScreenshotFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder = folder.substr(0, folder.rfind(L'\\'));      // bin
    folder = folder.substr(0, folder.rfind(L'\\') + 1);  // the build folder
    folder += L"screenshots";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

}  // namespace zeltest
