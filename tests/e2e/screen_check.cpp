// Screen checks for the end-to-end tests.
//
//   screen_check grab OUT.png
//       saves a picture of the whole X screen.
//   screen_check pixel X Y
//       prints the colour of one screen pixel as "R G B".
//   screen_check compare SCREEN.png REFERENCE.png X Y CW H N ROWS [ROW:CELL ...] [--update]
//       compares the dump shown on SCREEN with REFERENCE cell by cell. (X, Y)
//       is the screen position of the data pane, CW and H one cell, N the
//       bytes per line, ROWS how many rows to compare; the region starts one
//       row above (the header) and 11 cells to the left (the addresses).
//       ROW:CELL masks a cell of the data part (the blinking caret). Every
//       differing cell is named in words. --update writes REFERENCE instead.
//   screen_check ink SCREEN.png X Y CW H ROW CELL RRGGBB
//       succeeds when the two digits of hexadecimal cell CELL in ROW of the
//       dump (data pane at X, Y; cells CW by H) are drawn with pixels of
//       (about) the colour RRGGBB.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace {

int grab(const char* out) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(out)) {
        std::fprintf(stderr, "screen_check: cannot grab the screen into %s\n", out);
        return 1;
    }
    return 0;
}

int pixel(const char* x, const char* y) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    const QImage shot = screen->grabWindow(0, std::atoi(x), std::atoi(y), 1, 1).toImage();
    if (shot.isNull()) return 1;
    const QColor colour = shot.pixelColor(0, 0);
    std::printf("%d %d %d\n", colour.red(), colour.green(), colour.blue());
    return 0;
}

// Names a cell of the compared region: row -1 is the header, column < 0 the
// address part, 0 .. 3N-1 the hexadecimal cells, 3N .. 4N+1 the characters.
std::string describeCell(int row, int column, int n) {
    std::string where = row < 0 ? "the column header" : "row " + std::to_string(row);
    if (row >= 0) {
        char address[16];
        std::snprintf(address, sizeof address, "%08X", row * n);
        where += " (address " + std::string(address) + ")";
    }
    if (column < 0) return where + ", address part";
    if (column < 3 * n) {
        const int cell = column / 3;
        return where + ", hexadecimal cell " + std::to_string(cell) +
               (column % 3 == 2 ? " (the blank after it)" : "");
    }
    const int cell = column - 3 * n;
    return where + ", character cell " + std::to_string(cell) + (cell >= n ? " (spare)" : "");
}

int compare(int argc, char** argv) {
    if (argc < 10) {
        std::fprintf(stderr, "usage: screen_check compare SCREEN REFERENCE X Y CW H N ROWS ...\n");
        return 2;
    }
    const QImage screen(argv[2]);
    const int x = std::atoi(argv[4]), y = std::atoi(argv[5]);
    const int cw = std::atoi(argv[6]), h = std::atoi(argv[7]);
    const int n = std::atoi(argv[8]), rows = std::atoi(argv[9]);
    std::set<std::pair<int, int>> masked;
    bool update = false;
    for (int i = 10; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--update") {
            update = true;
        } else if (auto colon = arg.find(':'); colon != std::string::npos) {
            masked.insert({std::stoi(arg.substr(0, colon)), std::stoi(arg.substr(colon + 1))});
        }
    }
    const int columns = 11 + 4 * n + 2;
    const QRect region(x - 11 * cw, y - h, columns * cw, (rows + 1) * h);
    if (screen.isNull() || !screen.rect().contains(region)) {
        std::fprintf(stderr, "screen_check: the dump region lies outside the screen picture\n");
        return 1;
    }
    const QImage shown = screen.copy(region).convertToFormat(QImage::Format_RGB32);
    if (update) return shown.save(argv[3]) ? 0 : 1;

    const QImage reference = QImage(argv[3]).convertToFormat(QImage::Format_RGB32);
    if (reference.size() != shown.size()) {
        std::fprintf(stderr,
                     "The dump region is %dx%d pixels but the reference picture is %dx%d: the "
                     "font, the bytes per line or the window size changed.\n",
                     shown.width(), shown.height(), reference.width(), reference.height());
        return 1;
    }
    int differing = 0;
    for (int row = -1; row < rows; ++row) {
        for (int column = -11; column < 4 * n + 2; ++column) {
            if (masked.count({row, column})) continue;
            int pixels = 0;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < cw; ++px) {
                    const int sx = (column + 11) * cw + px, sy = (row + 1) * h + py;
                    if (shown.pixel(sx, sy) != reference.pixel(sx, sy)) ++pixels;
                }
            if (pixels == 0) continue;
            if (++differing <= 40)
                std::fprintf(stderr, "%s: %d of %d pixels differ from the reference\n",
                             describeCell(row, column, n).c_str(), pixels, cw * h);
        }
    }
    if (differing > 0) {
        std::fprintf(stderr, "%d cells differ.\n", differing);
        return 1;
    }
    return 0;
}

// Within a quarter of the range in every channel: a stroke of the colour,
// not the black of other text nor the paper.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 64 && std::abs(qGreen(a) - qGreen(b)) < 64 &&
           std::abs(qBlue(a) - qBlue(b)) < 64;
}

int ink(int argc, char** argv) {
    if (argc != 10) {
        std::fprintf(stderr, "usage: screen_check ink SCREEN X Y CW H ROW CELL RRGGBB\n");
        return 2;
    }
    const QImage screen = QImage(argv[2]).convertToFormat(QImage::Format_RGB32);
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const int cw = std::atoi(argv[5]), h = std::atoi(argv[6]);
    const int row = std::atoi(argv[7]), cell = std::atoi(argv[8]);
    const QRgb wanted = 0xFF000000u | static_cast<QRgb>(std::strtoul(argv[9], nullptr, 16));
    const QRect digits(x + 3 * cell * cw, y + row * h, 2 * cw, h);
    if (screen.isNull() || !screen.rect().contains(digits)) {
        std::fprintf(stderr, "screen_check: the cell lies outside the screen picture\n");
        return 1;
    }
    int pixels = 0;
    for (int py = digits.top(); py <= digits.bottom(); ++py)
        for (int px = digits.left(); px <= digits.right(); ++px)
            if (near(screen.pixel(px, py), wanted)) ++pixels;
    if (pixels == 0) {
        std::fprintf(stderr, "row %d, hexadecimal cell %d has no pixel of colour %s\n", row, cell,
                     argv[9]);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "grab" && argc == 3) return grab(argv[2]);
    if (mode == "pixel" && argc == 4) return pixel(argv[2], argv[3]);
    if (mode == "compare") return compare(argc, argv);
    if (mode == "ink") return ink(argc, argv);
    std::fprintf(stderr, "usage: screen_check grab OUT.png | pixel X Y | compare ... | ink ...\n");
    return 2;
}
