#include "platform/printer.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <cmath>
#include <cstdlib>

#include "platform/cell_text.h"
#include "platform/paint.h"
#include "platform/session.h"
#include "platform/window_widget.h"

namespace karven::platform {
namespace {

// Fonts and PDF output need an application object; the command-line tool
// has none and no display.
void ensureSession() {
    if (QCoreApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "karven";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives until the program ends
}

// Pages of a printer or a PDF file. A PDF goes to a temporary file beside
// its name and takes the name only when it is complete, so a failed run
// leaves no half-written file and an older file of that name untouched.
class PagedDevice : public PrintDevice {
  public:
    PagedDevice(std::unique_ptr<QSaveFile> file, std::unique_ptr<QPagedPaintDevice> device,
                int resolution, const PrintFont& font)
        : file_(std::move(file)), device_(std::move(device)) {
        const int pixels = std::max(1, int(std::lround(font.pointSize * resolution / 72.0)));
        font_ = createFont({font.faceName, pixels});
        metrics_ = fontMetrics(font_);
        painter_.begin(device_.get());
        painter_.setFont(cellFont(font_));
        painter_.setPen(Qt::black);
    }

    bool started() const { return painter_.isActive(); }
    int lineHeight() const override { return metrics_.height; }
    int pageHeight() const override { return device_->height(); }

    void drawText(int x, int y, std::string_view utf8) override {
        beginPageIfEnded();
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()), text);
    }
    void drawCells(int x, int y, std::string_view cells) override {
        beginPageIfEnded();
        drawCellText(painter_, x, y, cells, font_, Qt::black, std::nullopt);
    }
    void endPage() override { pageEnded_ = true; }
    bool finish() override { return painter_.end() && (!file_ || file_->commit()); }

  private:
    // The device starts with a page open; a further page is begun only when
    // there is something to put on it, so no blank page trails the job.
    void beginPageIfEnded() {
        if (!pageEnded_) return;
        device_->newPage();
        pageEnded_ = false;
    }

    // Destroyed in reverse order: the painter ends into the device, the
    // device into the file, and an uncommitted file is discarded last.
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPagedPaintDevice> device_;
    QPainter painter_;
    FontHandle font_ = 0;
    FontMetrics metrics_;
    bool pageEnded_ = false;
};

PrinterAnswerer& printerAnswerer() {
    static PrinterAnswerer answerer;
    return answerer;
}

}  // namespace

void setPrinterAnswerer(PrinterAnswerer answerer) {
    printerAnswerer() = std::move(answerer);
}

std::unique_ptr<PrintDevice> openPrinterDevice(WindowHandle owner, std::string_view title,
                                               const PrintFont& font) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Called through a copy: an answerer may replace itself while it answers.
    if (PrinterAnswerer answerer = printerAnswerer()) {
        const std::optional<std::string> file = answerer();
        if (!file) return nullptr;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(*file));
    } else {
        if (isHeadless()) return nullptr;
        QWidget* parent = widgetOf(owner) ? widgetOf(owner) : widgetOf(mainWindow());
        QPrintDialog dialog(printer.get(), parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() != QDialog::Accepted) return nullptr;
    }
    printer->setDocName(QString::fromUtf8(title.data(), qsizetype(title.size())));
    const int resolution = printer->resolution();
    auto device = std::make_unique<PagedDevice>(nullptr, std::move(printer), resolution, font);
    if (!device->started()) return nullptr;
    return device;
}

std::unique_ptr<PrintDevice> openPdfDevice(const std::string& path, std::string_view title,
                                           const PrintFont& font, std::string* error) {
    ensureSession();
    auto file = std::make_unique<QSaveFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::WriteOnly)) {
        if (error) *error = file->errorString().toStdString();
        return nullptr;
    }
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setResolution(kPdfResolution);
    // A printer cannot reach the edge of the paper; the same border keeps
    // the PDF's pages like the printed ones.
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    writer->setTitle(QString::fromUtf8(title.data(), qsizetype(title.size())));
    writer->setCreator(QStringLiteral("karven"));
    auto device =
        std::make_unique<PagedDevice>(std::move(file), std::move(writer), kPdfResolution, font);
    if (!device->started()) {
        if (error) *error = "cannot start the PDF output";
        return nullptr;
    }
    return device;
}

}  // namespace karven::platform
