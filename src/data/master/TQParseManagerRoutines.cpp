// The parser's routines: a file is read and checked in one job (on a worker thread when it is large,
// while the main thread goes on with its frames), then stored on the main thread in one transaction.
#include <exception>
#include <optional>
#include <utility>

#include "data/dao/BaseDAO.h"
#include "data/master/MasterErrorLog.h"
#include "data/master/MasterTables.h"
#include "data/master/TQParseManager.h"
#include "platform/io/Zip.h"

namespace {

// A read that ends in an exception (the allocator's, say) is an unreadable file, never a crash.
MasterFileCheck::Outcome Guarded(const std::function<MasterFileCheck::Outcome()>& Read, DownloadTypes Type) {
    try {
        return Read();
    } catch (const std::exception& E) {
        MasterFileCheck::Outcome Out;
        Out.Problem.File = std::string(MasterTables::FileName(Type));
        Out.Problem.Message = std::string("the file could not be read: ") + E.what();
        return Out;
    }
}

}  // namespace

lf::Routine TQParseManager::RunRead(std::function<MasterFileCheck::Outcome()> Read, MasterFileCheck::Context* With,
                                    bool Inline, DownloadTypes Type, OnCompleteRequest OnComplete,
                                    OnFailRequest OnFail) {
    With->Stop = &ShouldStop;
    ParseOutcome Outcome;
    if (Inline) {
        // Read at once, the file's reads and its writes share one connection (the database is opened and
        // keyed once); nothing else touches the database before it is done. The callbacks come after.
        AbstructDAO::Batch Session(AbstructDAO::Batch::Kind::WholeOnly);
        With->Stored = ReadStoredMaster(GetBaseDAO);
        Finish(Type, Guarded(Read, Type), GetBaseDAO, Outcome);
        // The tables were written inside this session, so only its commit puts them on the disk (a full
        // disk says so here, not earlier): a failed commit is a file that was not stored.
        if (Session.Commit() != 0 && Outcome.Succeeded) {
            Outcome.Succeeded = false;
            Outcome.TablesWritten = 0;
            Outcome.TablesFailed = 1;
            Outcome.Problem.File = std::string(MasterTables::FileName(Type));
            Outcome.Problem.Message = "the file could not be stored (the transaction failed); nothing of it was stored";
            Outcome.FirstError = Outcome.Problem.Text();
            MasterErrorLog::Error("master data: " + Outcome.FirstError);
        }
    } else {
        With->Stored = ReadStoredMaster(GetBaseDAO);
        // The worker reads the job in this frame by pointer (the routine waits for it; an owning capture
        // inside the co_await expression is destroyed twice by g++ 12).
        const std::function<MasterFileCheck::Outcome()>* Job = &Read;
        MasterFileCheck::Outcome Checked = co_await lf::RunOnWorker([Job, Type] { return Guarded(*Job, Type); });
        Finish(Type, std::move(Checked), GetBaseDAO, Outcome);
    }
    if (Outcome.Stopped) co_return;
    if (Outcome.Succeeded) {
        if (OnComplete) OnComplete(Type);
    } else if (OnFail) {
        OnFail(Type, Outcome.Problem);
    }
}

lf::Routine TQParseManager::StartParseData(DownloadTypes Type, std::string Text, OnCompleteRequest OnComplete,
                                           OnFailRequest OnFail) {
    MasterFileCheck::Context With;
    const std::string* TextOf = &Text;
    const MasterFileCheck::Context* Context = &With;
    std::function<MasterFileCheck::Outcome()> Read = [Type, TextOf, Context] {
        return ReadMasterText(Type, *TextOf, *Context);
    };
    lf::Routine Run = RunRead(std::move(Read), &With, Text.size() <= INLINE_READ_BYTES, Type, std::move(OnComplete),
                              std::move(OnFail));
    co_await std::move(Run);
}

lf::Routine TQParseManager::StartParseFile(MasterFileInput Input, OnCompleteRequest OnComplete, OnFailRequest OnFail) {
    // A small file is read at once: handing it to a worker would cost a frame.
    bool Inline = Input.Archive.size() <= INLINE_READ_BYTES;
    if (Inline) {
        auto Entries = lf::io::Zip::ListEntries(Input.Archive);
        Inline = Entries && (Entries.Value().empty() || Entries.Value().front().Size <= INLINE_READ_BYTES);
    }
    const MasterFileInput* File = &Input;
    std::function<MasterFileCheck::Outcome()> Read = [File] { return ReadMasterFile(*File); };
    lf::Routine Run =
        RunRead(std::move(Read), &Input.Check, Inline, Input.Type, std::move(OnComplete), std::move(OnFail));
    co_await std::move(Run);
}

lf::Routine TQParseManager::ParseDataRoutine(DownloadTypes Type, Json GameMaster, ParseOutcome& Outcome) {
    MasterFileCheck::Context With;
    With.Stored = ReadStoredMaster(GetBaseDAO);
    With.Stop = &ShouldStop;
    Json* Tree = &GameMaster;
    const MasterFileCheck::Context* Context = &With;
    MasterFileCheck::Outcome Checked = co_await lf::RunOnWorker([Type, Tree, Context] {
        return Guarded([&] { return MasterFileCheck::Check(Type, std::move(*Tree), *Context); }, Type);
    });
    Finish(Type, std::move(Checked), GetBaseDAO, Outcome);
}
