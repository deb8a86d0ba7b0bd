// The parser's routines: the lists of each table are built on a worker thread while the main thread
// goes on with its frames; the database is written on the main thread.
#include <utility>

#include "data/dao/BaseDAO.h"
#include "data/master/TQParseManager.h"

lf::Routine TQParseManager::ParseDataRoutine(const Json& GameMaster, ParseOutcome& Outcome) {
    for (const auto& item : GameMaster.items()) {
        const std::string name = item.key();
        if (item.value().is_array() && item.value().empty()) {
            ++Outcome.TablesSkipped;
            continue;
        }
        // Each list is one background computation; only these read the tree, one at a time.
        TableLists lists;
        std::string error;
        try {
            lists.ColumnNames =
                co_await lf::RunOnWorker([&] { return CreateColumnNameList(name, GameMaster); });
            lists.ColumnAttributes =
                co_await lf::RunOnWorker([&] { return CreateColumnAttributeList(name, GameMaster); });
            if (lists.ColumnAttributes.size() != lists.ColumnNames.size())
                throw MasterFileError("table " + name + " names " + std::to_string(lists.ColumnNames.size()) +
                                      " columns but defines " +
                                      std::to_string(lists.ColumnAttributes.size()));
            lists.FieldData = co_await lf::RunOnWorker([&] { return CreateFieldDataList(name, GameMaster); });
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty()) {
            RecordMalformed(name, error, Outcome);
            continue;
        }
        StoreTable(name, lists, GetBaseDAO, Outcome);
    }
}

lf::Routine TQParseManager::StartParseData(DownloadTypes Type, std::string Text, OnCompleteRequest OnComplete,
                                           OnFailRequest OnFail) {
    ParseOutcome outcome;
    // Reading a large document is the costliest step, so it runs off the main thread as well. The
    // worker reads the text in this frame by reference (the routine waits for it; an owning capture
    // inside the co_await expression is destroyed twice by g++ 12).
    const std::string* text = &Text;
    std::pair<Json, std::string> document =
        co_await lf::RunOnWorker([text]() -> std::pair<Json, std::string> {
            try {
                return {ReadGameMaster(*text), std::string()};
            } catch (const std::exception& e) {
                return {Json(), e.what()};
            }
        });
    if (!document.second.empty()) {
        LogProblem(document.second);
        if (OnFail) OnFail(Type);
        co_return;
    }
    co_await ParseDataRoutine(document.first, outcome);
    outcome.Succeeded = outcome.TablesFailed == 0;
    if (outcome.Succeeded) {
        if (OnComplete) OnComplete(Type);
    } else {
        LogProblem("the master file was not stored completely: " + outcome.FirstError);
        if (OnFail) OnFail(Type);
    }
}
