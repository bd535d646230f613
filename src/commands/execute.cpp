/*
 * Starts a document's saved file with the program the desktop associates with it, and refuses when
 * the document holds unsaved edits. Every failure, whether the launch was never tried or found no
 * association or could not start, goes through refuse as a plain box with an error beep. The
 * command counts as handled in every case.
 */
#include "commands/execute.h"

#include "commands/report.h"
#include "platform/launch.h"
#include "view/title.h"

namespace karven {
namespace {

void refuse(TextId text) {
    report({text, platform::BoxIcon::None, true, platform::BeepKind::Error});
}

}  // namespace

std::int32_t ExecuteDocument(const DocumentRecord& record) {
    // Only the value 1 counts as unsaved here; the launch is not tried then.
    if (record.modified == 1) {
        refuse(TextId::CantExecuteUnsaved);
        return -1;
    }
    // An untitled document has no file to hand over.
    const platform::LaunchResult result = isUntitledName(record.name())
                                              ? platform::LaunchResult::LookupFailed
                                              : platform::launchAssociated(record.name());
    switch (result) {
        case platform::LaunchResult::Started:
            break;
        case platform::LaunchResult::NoAssociation:
            refuse(TextId::NoAssociation);
            break;
        case platform::LaunchResult::LookupFailed:
        case platform::LaunchResult::StartFailed:
            refuse(TextId::CantExecuteFile);
            break;
    }
    return -1;
}

}  // namespace karven
