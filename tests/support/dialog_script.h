// Scripted answers for the message boxes and file dialogs a test expects.
//
//   DialogScript script({BoxAnswer::Yes}, {FileDialogResult{"/tmp/x.bin"}});
//   ... code that asks once each ...
//   EXPECT_TRUE(script.finished());
//
// The script clears the dialog log when it starts, answers in order, and once
// it runs out gives the safe answer (Ok, No or Cancel; no file) and counts the
// surplus. Its end puts back the answerers that were set before.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

#include "platform/dialogs.h"

namespace karven::test {

class DialogScript {
  public:
    explicit DialogScript(std::deque<platform::BoxAnswer> boxes = {},
                          std::deque<std::optional<platform::FileDialogResult>> files = {})
        : boxes_(std::move(boxes)),
          files_(std::move(files)),
          previousBox_(platform::boxAnswerer()),
          previousFile_(platform::fileDialogAnswerer()) {
        platform::clearDialogLog();
        platform::setBoxAnswerer([this](const platform::BoxRequest& request) {
            if (boxes_.empty()) {
                ++surplus_;
                return platform::safeAnswer(request.buttons);
            }
            const platform::BoxAnswer answer = boxes_.front();
            boxes_.pop_front();
            return answer;
        });
        platform::setFileDialogAnswerer([this](const platform::FileDialogRequest&,
                                               bool) -> std::optional<platform::FileDialogResult> {
            if (files_.empty()) {
                ++surplus_;
                return std::nullopt;
            }
            auto answer = files_.front();
            files_.pop_front();
            return answer;
        });
    }
    ~DialogScript() {
        platform::setBoxAnswerer(std::move(previousBox_));
        platform::setFileDialogAnswerer(std::move(previousFile_));
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void addBox(platform::BoxAnswer answer) { boxes_.push_back(answer); }
    void addFile(std::optional<platform::FileDialogResult> answer) {
        files_.push_back(std::move(answer));
    }
    // Every scripted answer was taken and nothing asked beyond them.
    bool finished() const { return boxes_.empty() && files_.empty() && surplus_ == 0; }
    // Dialogs that came after the script had run out of answers.
    std::size_t surplus() const { return surplus_; }

  private:
    std::deque<platform::BoxAnswer> boxes_;
    std::deque<std::optional<platform::FileDialogResult>> files_;
    std::size_t surplus_ = 0;
    platform::BoxAnswerer previousBox_;
    platform::FileDialogAnswerer previousFile_;
};

}  // namespace karven::test
