#include "archivers/member_file.h"

#include <cerrno>

#include "platform/signal_hold.h"

namespace {

using Kind = MemberFileResult::Kind;

MemberFileResult Ended(Kind kind, int error) {
    MemberFileResult result;
    result.Outcome = kind;
    result.Error = error;
    return result;
}

// The file, written, takes tempName's place: flushed first when it replaces
// one (or a power loss could leave the name with an empty file), the
// directory after. Any failure removes tempName.
MemberFileResult MoveWrittenFile(const TargetDirectory& directory,
                                 OutputFile& output,
                                 const std::string& tempName,
                                 const std::string& fileName,
                                 const MemberFileOptions& options,
                                 MemberFileResult outcome) {
    int result = 0;
    if (outcome.Outcome == Kind::Written && options.Flush) {
        result = output.Flush();
        if (result != 0)
            outcome = Ended(Kind::Failed, result);
    }
    result = output.Close();
    if (outcome.Outcome == Kind::Written && result != 0)
        outcome = Ended(Kind::Failed, result);
    if (outcome.Outcome == Kind::Written) {
        result = directory.MoveIntoPlace(tempName, fileName, options.Replace);
        if (result == EEXIST)
            outcome = Ended(Kind::Exists, 0);
        else if (result != 0)
            outcome = Ended(Kind::Failed, result);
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

// The file written without a name is linked into place: nothing can be
// replaced that way. Under options.Replace a file that took the name
// meanwhile is replaced as with a temporary name.
MemberFileResult LinkWrittenFile(const TargetDirectory& directory,
                                 OutputFile& output,
                                 const std::string& fileName,
                                 const MemberFileOptions& options) {
    int result = directory.LinkIntoPlace(output, fileName);
    if (result == EEXIST && options.Replace) {
        std::string tempName;
        result = directory.LinkUnderTemporaryName(output, tempName);
        if (result != 0)
            return Ended(Kind::Failed, result);
        MemberFileOptions replacing = options;
        replacing.Flush = true;
        return MoveWrittenFile(directory, output, tempName, fileName, replacing, MemberFileResult{});
    }
    if (result == EEXIST)
        return Ended(Kind::Exists, 0);
    if (result != 0)
        return Ended(Kind::Failed, result);
    result = output.Close();
    if (result == 0)
        return MemberFileResult{};
    // On file systems whose close reports a late write error: the file in
    // place may be short, and goes.
    static_cast<void>(directory.RemoveEntry(fileName));
    return Ended(Kind::Failed, result);
}

}  // namespace

MemberFileResult WriteMemberFile(const TargetDirectory& directory,
                                 const std::string& fileName,
                                 const MemberFileOptions& options,
                                 const std::function<bool(OutputFile&)>& fill) {
    const SignalHold hold;
    OutputFile output;
    if (options.NameWasFree) {
        const int result = directory.CreateAnonymousFile(output, options.ExecuteBits);
        if (result == 0) {
            if (!fill(output))
                return Ended(Kind::NotFilled, 0);
            return LinkWrittenFile(directory, output, fileName, options);
        }
        if (result != EOPNOTSUPP && result != EISDIR && result != EINVAL)
            return Ended(Kind::Failed, result);
    }
    std::string tempName;
    const int result = directory.CreateTemporaryFile(output, tempName, options.ExecuteBits);
    if (result != 0)
        return Ended(Kind::Failed, result);
    MemberFileResult outcome;
    if (!fill(output))
        outcome.Outcome = Kind::NotFilled;
    return MoveWrittenFile(directory, output, tempName, fileName, options, outcome);
}
