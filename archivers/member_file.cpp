#include "archivers/member_file.h"

#include <cerrno>

#include "platform/signal_hold.h"

MemberFileResult WriteMemberFile(const TargetDirectory& directory,
                                 const std::string& fileName,
                                 const MemberFileOptions& options,
                                 const std::function<bool(OutputFile&)>& fill) {
    using Kind = MemberFileResult::Kind;
    auto ended = [](Kind kind, int error) {
        MemberFileResult result;
        result.Outcome = kind;
        result.Error = error;
        return result;
    };
    const SignalHold hold;
    OutputFile output;
    std::string tempName;
    int result = directory.CreateTemporaryFile(output, tempName, options.ExecuteBits);
    if (result != 0)
        return ended(Kind::Failed, result);

    MemberFileResult outcome;
    if (!fill(output))
        outcome.Outcome = Kind::NotFilled;
    // Replacing a file: its new data must be on the disk before the rename,
    // or a power loss could leave the name with an empty file.
    if (outcome.Outcome == Kind::Written && options.Flush) {
        result = output.Flush();
        if (result != 0)
            outcome = ended(Kind::Failed, result);
    }
    result = output.Close();
    if (outcome.Outcome == Kind::Written && result != 0)
        outcome = ended(Kind::Failed, result);
    if (outcome.Outcome == Kind::Written) {
        result = directory.MoveIntoPlace(tempName, fileName, options.Replace);
        if (result == EEXIST)
            outcome = ended(Kind::Exists, 0);
        else if (result != 0)
            outcome = ended(Kind::Failed, result);
        else if (options.Flush)
            outcome.DirectoryFlushError = directory.Flush();
    }
    if (outcome.Outcome != Kind::Written) {
        result = directory.RemoveEntry(tempName);
        if (result != 0 && result != ENOENT) {
            outcome.LeftBehind = tempName;
            outcome.LeftBehindError = result;
        }
    }
    return outcome;
}
