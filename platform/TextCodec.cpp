/*
 * Converts text between UTF-8, UTF-16 (as char16_t units or as little-endian bytes), wchar_t
 * strings and GBK. The Unicode conversions are written by hand around nextUtf8 and appendUtf8, and
 * they replace malformed input with U+FFFD instead of failing. GBK conversions go through
 * iconvConvert. The Checked variants fail on the first unit that cannot be converted, the plain
 * ones put '?' in its place, and ToGbkDroppingOthers leaves it out.
 */
#include "platform/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace quorlen {

namespace {

void appendUtf8(std::string& out, char32_t cp) {
    // The number of bytes follows the value's range: one below 0x80, two below 0x800, three below
    // 0x10000, and four above that. For example, U+00E9 gives 0xC3 0xA9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point at `i`, advancing it; malformed sequences give U+FFFD and skip one byte.
char32_t nextUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    // The lead byte fixes the sequence length and its payload bits. A continuation byte, or a byte
    // of 0xF8 or more, in the lead position gives U+FFFD.
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut short at the end consumes only one byte, so each later byte is decoded again
    // on its own.
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms are refused. For example, 0xC0 0x80 decodes to 0 with length 2, so it gives
    // U+FFFD. Surrogates and values above U+10FFFF are refused the same way.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

// What becomes of a unit the target cannot hold: the whole conversion fails, a '?' marks it, or it is left
// out.
enum class Unconvertible { Fail, Mark, Drop };

// Only between UTF-8 and GBK, which both keep ASCII as it is: plain ASCII text needs no converter.
std::optional<std::string> iconvConvert(std::string_view in, const char* to, const char* from,
                                        Unconvertible unconvertible) {
    // Input that is all ASCII comes back unchanged and no converter is opened.
    if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(in);
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out;
    // The buffer starts at twice the input plus 16 bytes, so 10 input bytes give 36. On E2BIG it
    // doubles, and iconv resumes where it stopped.
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    size_t used = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        // A return other than -1 means all the input was taken.
        if (rc != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (unconvertible == Unconvertible::Fail) {
            iconv_close(cd);
            return std::nullopt;
        }
        // Skip the offending unit (one byte of GBK, one UTF-8 sequence), marked or not.
        std::size_t skip = 1;
        // When converting from UTF-8, the unit skipped is one whole sequence, measured by
        // nextUtf8, or one byte if the sequence is malformed. When converting from GBK, one byte
        // is skipped, so the second byte of a bad pair is tried as a new unit.
        if (std::string_view(from) == "UTF-8") {
            std::size_t j = 0;
            nextUtf8(std::string_view(inPtr, inLeft), j);
            skip = j;
        }
        inPtr += skip;
        inLeft -= skip;
        if (unconvertible == Unconvertible::Drop) {
            continue;
        }
        if (out.size() - used < 1) {
            out.resize(out.size() * 2);
        }
        out[used++] = '?';
    }
    iconv_close(cd);
    out.resize(used);
    return out;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = nextUtf8(utf8, i);
        // Code points from U+10000 up become a surrogate pair. For example, U+1F600 gives 0xD83D
        // 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        // A high surrogate is joined only with a low surrogate that directly follows it. Any lone
        // surrogate becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        appendUtf8(out, u);
    }
    return out;
}

std::string Utf8ToUtf16leBytes(std::string_view utf8) {
    const std::u16string w = Utf8ToUtf16(utf8);
    std::string out;
    out.reserve(w.size() * 2);
    for (char16_t c : w) {
        // The low byte comes first, so U+4E2D gives the bytes 0x2D 0x4E.
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string Utf16leBytesToUtf8(std::string_view bytes) {
    std::u16string w;
    w.reserve(bytes.size() / 2);
    // An odd byte at the end is ignored, because it cannot form a whole unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        w += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return Utf16ToUtf8(w);
}

std::optional<std::string> GbkToUtf8Checked(std::string_view gbk) {
    return iconvConvert(gbk, "UTF-8", "GBK", Unconvertible::Fail);
}

std::optional<std::string> Utf8ToGbkChecked(std::string_view utf8) {
    return iconvConvert(utf8, "GBK", "UTF-8", Unconvertible::Fail);
}

std::string GbkToUtf8(std::string_view gbk) {
    return iconvConvert(gbk, "UTF-8", "GBK", Unconvertible::Mark).value_or(std::string());
}

std::string Utf8ToGbk(std::string_view utf8) {
    return iconvConvert(utf8, "GBK", "UTF-8", Unconvertible::Mark).value_or(std::string());
}

std::string ToGbkDroppingOthers(std::string_view utf8) {
    return iconvConvert(utf8, "GBK", "UTF-8", Unconvertible::Drop).value_or(std::string());
}

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Each code point becomes exactly one wchar_t, with no surrogate pairs. Malformed input
        // has already been turned into U+FFFD at this point.
        out += static_cast<wchar_t>(nextUtf8(utf8, i));
    }
    return out;
}

std::string WideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) {
        auto cp = static_cast<char32_t>(c);
        // Surrogates and values above U+10FFFF become U+FFFD before they are encoded.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

} // namespace quorlen
