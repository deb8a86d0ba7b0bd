// The stage-document reader on a gimmick whose parameter object has 1 k, 10 k, 100 k and 1 M members:
// parsing the document and reading the entry (every parameter found by its name). The counter
// ns_per_member is the time per member; reading is linear when it stays flat from the smallest to the
// largest document. Side by side, the same reading with nlohmann::ordered_json, whose objects scan on
// every lookup and insertion (up to 20 k members; beyond that it takes minutes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/stage/JsonToObjectUtil.h"
#include "util/NumberText.h"

namespace {

// A document with one Block whose parameter object has Members members, written in reverse so that
// they do not arrive in the order they are looked up.
std::string Document(int Members) {
    std::string text = R"({"gimmicks":[{"id":"1","inspector":{"position":{"x":"0","y":"0","z":"0"},)"
                       R"("rotation":{"x":"0","y":"0","z":"0"},"scale":{"x":"1","y":"1","z":"1"}},"parameter":{)";
    for (int i = Members - 1; i >= 0; --i)
        text += "\"" + std::to_string(i) + "\":\"" + std::to_string(i % 9) + ".25\"" + (i ? "," : "");
    return text + "}}]}";
}

using Clock = std::chrono::steady_clock;

void PerMember(benchmark::State& State, int Members, Clock::duration Spent) {
    State.counters["members"] = Members;
    State.counters["ns_per_member"] = std::chrono::duration<double, std::nano>(Spent).count() /
                                      (static_cast<double>(Members) * static_cast<double>(State.iterations()));
}

void BM_StageDocumentReader(benchmark::State& State) {
    const int members = static_cast<int>(State.range(0));
    const std::string text = Document(members);
    Clock::duration spent{};
    for (auto _ : State) {
        const auto start = Clock::now();
        const lf::Json document = JsonToObjectUtil::ParseDocument(text);
        // As a stage is read: the entries where they are in the document.
        const auto entries = JsonToObjectUtil::EntriesOf(document, "gimmicks");
        if (entries.empty()) State.SkipWithError("no entry");
        const std::optional<ObjectVO> record = JsonToObjectUtil::JsonToObjectVO(entries.front());
        if (!record || record->Parameter.size() != static_cast<std::size_t>(members))
            State.SkipWithError("the entry was not read");
        benchmark::DoNotOptimize(record);
        spent += Clock::now() - start;
    }
    PerMember(State, members, spent);
}
BENCHMARK(BM_StageDocumentReader)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// The same reading over nlohmann::ordered_json (what the reader was built on before): parse, then look
// each parameter up by name.
void BM_StageDocumentReader_OrderedJson(benchmark::State& State) {
    const int members = static_cast<int>(State.range(0));
    const std::string text = Document(members);
    Clock::duration spent{};
    for (auto _ : State) {
        const auto start = Clock::now();
        const auto document = nlohmann::ordered_json::parse(text);
        const auto& parameter = document["gimmicks"][0]["parameter"];
        float sum = 0;
        for (int i = 0; i < members; ++i)
            sum += NumberText::TryParseFloat(parameter.at(std::to_string(i)).get_ref<const std::string&>()).value_or(0);
        benchmark::DoNotOptimize(sum);
        spent += Clock::now() - start;
    }
    PerMember(State, members, spent);
}
BENCHMARK(BM_StageDocumentReader_OrderedJson)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
