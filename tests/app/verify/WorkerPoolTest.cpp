// Worker processes of the verifier: answers come back by index, and a worker that crashes, exits badly,
// says nothing or runs too long gets an error naming it (with the end of what it wrote on stderr), never
// a hang.
#include "app/verify/WorkerPool.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace verify {
namespace {

// The callback writes to a local map without a lock, so this relies on RunWorkers making its calls
// one at a time and finishing them before it returns.
std::map<std::size_t, WorkerAnswer> RunAll(std::size_t count, WorkerPoolOptions options,
                                           const std::function<std::string(std::size_t)>& work) {
    std::map<std::size_t, WorkerAnswer> answers;
    RunWorkers(count, options, work, [&](std::size_t i, const WorkerAnswer& a) {
        // Without this check a second answer for the same job would silently replace the first.
        EXPECT_FALSE(answers.count(i)) << "job " << i << " answered twice";
        answers[i] = a;
    });
    return answers;
}

TEST(WorkerPoolTest, EveryJobAnswersFromItsOwnProcess) {
    // Taken before any worker starts and captured by value. Work that ran in this process would
    // see the same id, add the suffix and fail the comparison of the text below.
    const pid_t parent = getpid();
    const auto answers = RunAll(7, {.Jobs = 3, .TimeLimitSeconds = 30}, [parent](std::size_t i) {
        return std::to_string(i * i) + (getpid() == parent ? " in the parent" : "");
    });
    ASSERT_EQ(answers.size(), 7u);
    for (const auto& [i, a] : answers) {
        EXPECT_TRUE(a.Ok) << a.Error;
        EXPECT_EQ(a.Text, std::to_string(i * i));
    }
}

TEST(WorkerPoolTest, AFailingWorkerGetsAnErrorAndTheOthersStillAnswer) {
    // Five jobs with five workers let the sleeping job 4 run beside the others instead of delaying
    // them. Job 0 matches no case and returns "fine".
    const auto answers = RunAll(5, {.Jobs = 5, .TimeLimitSeconds = 0.5}, [](std::size_t i) -> std::string {
        switch (i) {
            case 1:
                // stderr is unbuffered, so the text is out before abort(), which need not flush
                // stdio buffers.
                std::fputs("board exploded\n", stderr);
                std::abort();
            case 2:
                std::fputs("first line\nsecond line\nlast words\n", stderr);
                std::exit(3);
            case 3:
                // An empty string counts as no answer, so work that succeeds has to return some
                // text.
                return "";
            case 4:
                // Far beyond the limit of 0.5 s. If the worker were not stopped, it would leave
                // the switch and answer "fine".
                std::this_thread::sleep_for(std::chrono::seconds(20));
                break;
        }
        return "fine";
    });
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_TRUE(answers.at(0).Ok);
    EXPECT_EQ(answers.at(0).Text, "fine");
    // Says is only a part of the error. Job 1 has two rows so that the wording between the signal
    // number and the stderr text stays open; job 2 shows stderr lines joined with " | ".
    struct Case {
        std::size_t Job;
        const char* Says;
    } cases[] = {
        {1, "the worker crashed (signal 6"},
        {1, ": board exploded"},
        {2, "the worker exited with 3: first line | second line | last words"},
        {3, "the worker gave no answer"},
        {4, "the worker took longer than 0.5 s and was stopped"},
    };
    for (const Case& c : cases) {
        const WorkerAnswer& a = answers.at(c.Job);
        EXPECT_FALSE(a.Ok) << c.Job;
        EXPECT_NE(a.Error.find(c.Says), std::string::npos) << c.Job << ": " << a.Error;
    }
}

TEST(WorkerPoolTest, NoMoreThanJobsWorkersRunAtOnce) {
    const auto begin = std::chrono::steady_clock::now();
    // Two rounds of two workers take at least 2 x 150 = 300 ms, while all four at once could be
    // done after about 150 ms. Only the lower bound is checked, so a slow machine does not fail
    // the test.
    const auto answers = RunAll(4, {.Jobs = 2, .TimeLimitSeconds = 30}, [](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return std::string("done");
    });
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_GE(elapsed, std::chrono::milliseconds(300)) << "four jobs of 150 ms, two at a time";
}

}  // namespace
}  // namespace verify
