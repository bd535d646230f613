// The text of a PDF file's pages as pdftotext (poppler-utils) lays them out.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_karven.h"
#include "support/temp_dir.h"

namespace karven::test {

inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
         start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

inline std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The pages of a PDF as pdftotext lays them out, each a list of lines.
inline std::vector<std::vector<std::string>> pdfPages(const TempDir& dir, const std::string& pdf) {
    const std::string command = "pdftotext -layout " + quote(pdf) + " " + quote(dir / "pages.txt");
    EXPECT_EQ(std::system(command.c_str()), 0) << "pdftotext (poppler-utils) is needed";
    const auto bytes = readBytes(dir / "pages.txt");
    std::vector<std::string> pages = split(std::string(bytes.begin(), bytes.end()), '\f');
    if (!pages.empty() && pages.back().empty()) pages.pop_back();  // after the last page
    std::vector<std::vector<std::string>> result;
    for (const std::string& page : pages) {
        std::vector<std::string> lines;
        for (const std::string& line : split(page, '\n'))
            if (!trimRight(line).empty()) lines.push_back(line);
        result.push_back(lines);
    }
    return result;
}

}  // namespace karven::test
