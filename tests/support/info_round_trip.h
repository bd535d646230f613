// The information file's round trip: what a reading of a text fills must not
// change when the settings it gave are written back into that text and the
// result is read again. Writing records "INIT=1" whatever was read, so the
// second reading's start marker must be 1. Header-only: the fuzz target, built apart
// from the test suite, uses it too.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "settings/infofile.h"
#include "settings/partedit_defs.h"
#include "settings/settings.h"

namespace karven::test {

struct InfoReading {
    StartupSettings startup;
    std::string text;  // everything the reading filled, one item a line
};

// Reads `fileText` and describes what it left in appSettings, the start-up
// settings (but the start marker) and the part-edit table.
inline InfoReading readInfoForRoundTrip(std::string_view fileText) {
    InfoReading reading;
    resetAppSettings();  // as at start-up: the reader leaves the fields no key names
    const InfoReadResult result = applyInfoText(fileText, reading.startup);
    std::string& out = reading.text;
    auto line = [&out](const char* format, auto... args) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, format, args...);
        out += buffer;
    };
    auto quoted = [&out](std::string_view label, std::string_view value) {
        out += label;
        out += "=\"";
        for (unsigned char c : value) {
            char hex[5];
            std::snprintf(hex, sizeof hex, c < 32 || c >= 127 ? "\\x%02X" : "%c", c);
            out += hex;
        }
        out += "\"\n";
    };
    const StartupSettings& s = reading.startup;
    line("window=%d,%d,%d,%d\n", s.windowX, s.windowY, s.windowWidth, s.windowHeight);
    line("flags=%d,%d,%d,%d\n", s.kanji, s.menuBar, s.fileInfo, s.fileDetail);
    line("colours=%d,%d,%d\n", appSettings.redByte, appSettings.blueByte, appSettings.greenByte);
    line("language=%d\n", appSettings.language);
    const FontDescription& font = appSettings.displayFont;
    line("font=%d,%d,%d,%d\n", font.height, font.width, font.weight, font.italic);
    quoted("face", std::string_view(font.faceName, ::strnlen(font.faceName, sizeof font.faceName)));
    line("overflow=%d definitions=%d\n", result.arenaOverflow ? 1 : 0, partEditCount);
    for (std::int32_t i = 0; i < partEditCount; ++i) {
        const PartEditDef& d = partEditTable[static_cast<std::size_t>(i)];
        quoted("name", d.name);
        quoted("extension", d.extension);
        quoted("key", d.key);
        quoted("editor", d.editor);
        line("numbers=%d,%d,%d,%d,%d\n", d.keyPosition, d.sizePosition, d.sizeType, d.sizeOffset,
             d.fieldCount);
        for (const HeaderField* f = d.fields; f; f = f->next) {
            quoted("field", f->label);
            line("at=%d,%d\n", f->offset, f->width);
            for (const ValueName* v = f->valueNames; v; v = v->next) {
                line("value=%d\n", v->value);
                quoted("text", v->text);
            }
        }
    }
    return reading;
}

// The text written back for a reading: its settings as the parameter block.
inline std::string rewriteForRoundTrip(std::string_view fileText, const InfoReading& reading) {
    InfoSnapshot snapshot;
    snapshot.settings = appSettings;
    const StartupSettings& s = reading.startup;
    snapshot.frame = {s.windowX, s.windowY, s.windowWidth, s.windowHeight};
    snapshot.kanji = s.kanji == 1;
    snapshot.menuBar = s.menuBar == 1;
    snapshot.fileInfo = s.fileInfo == 1;
    snapshot.fileDetail = s.fileDetail == 1;
    return rewriteInfoText(fileText, buildParameterBlock(snapshot));
}

// Empty when the round trip holds for `fileText`; otherwise both readings.
inline std::string infoRoundTripFault(std::string_view fileText) {
    const InfoReading first = readInfoForRoundTrip(fileText);
    const std::string written = rewriteForRoundTrip(fileText, first);
    const InfoReading second = readInfoForRoundTrip(written);
    if (second.text == first.text && second.startup.initMarker == 1) return {};
    return "read:\n" + first.text + "read after writing (start marker " +
           std::to_string(second.startup.initMarker) + "):\n" + second.text;
}

}  // namespace karven::test
