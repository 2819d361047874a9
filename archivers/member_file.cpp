#include "archivers/member_file.h"

#include <cerrno>

#include "platform/signal_hold.h"

MemberFileResult WriteMemberFile(const TargetDirectory& directory,
                                 const std::string& fileName,
                                 bool replace,
                                 const std::function<bool(OutputFile&)>& fill) {
    using Kind = MemberFileResult::Kind;
    const SignalHold hold;
    OutputFile output;
    std::string tempName;
    int result = directory.CreateTemporaryFile(output, tempName);
    if (result != 0)
        return {Kind::Failed, result};

    MemberFileResult outcome;
    if (!fill(output))
        outcome = {Kind::NotFilled, 0};
    result = output.Close();
    if (outcome.Outcome == Kind::Written && result != 0)
        outcome = {Kind::Failed, result};
    if (outcome.Outcome == Kind::Written) {
        result = directory.MoveIntoPlace(tempName, fileName, replace);
        if (result == EEXIST)
            outcome = {Kind::Exists, 0};
        else if (result != 0)
            outcome = {Kind::Failed, result};
    }
    if (outcome.Outcome != Kind::Written)
        directory.RemoveEntry(tempName);
    return outcome;
}
