#include "platform/io/SaveStore.h"

#include <mutex>
#include "platform/io/Json.h"
#include <set>

#include "platform/io/Files.h"

namespace lf::io {
namespace {

constexpr std::size_t kMaxStoreBytes = std::size_t{64} << 20;

// Read-modify-write of one file must not interleave with another in this process.
std::mutex& StoreMutex() {
    // A local static is built on first use, and the language makes that thread-safe. One mutex
    // serves every path, so work on unrelated files waits too.
    static std::mutex M;
    return M;
}

Result<SaveStore::Entries> LoadUnlocked(const std::filesystem::path& File) {
    if (!Files::Exists(File)) return Result<SaveStore::Entries>::Ok({});
    Result<std::string> Text = Files::ReadText(File, kMaxStoreBytes);
    // A file that exists but cannot be read must not pass for an empty store, or the next Write
    // would replace it with a single entry.
    if (!Text) return Result<SaveStore::Entries>::Fail(Text.Error());
    Result<SaveStore::Entries> Parsed = SaveStore::Parse(Text.Value());
    if (!Parsed) return Result<SaveStore::Entries>::Fail(File.string() + ": " + Parsed.Error());
    return Parsed;
}

Status SaveUnlocked(const std::filesystem::path& File, const SaveStore::Entries& All) {
    lf::Json Root = lf::Json::object();
    std::set<std::string_view> Seen;
    for (const auto& [Name, Value] : All) {
        if (Name.empty()) return Status::Fail("an entry needs a name");
        if (!Seen.insert(Name).second) return Status::Fail("duplicate entry " + Name);
        Root[Name] = Value;
    }
    std::string Text;
    try {
        Text = Root.dump(2, ' ', false, lf::Json::error_handler_t::strict);
    } catch (const nlohmann::json::exception&) {
        return Status::Fail("entry names and values must be valid UTF-8 text");
    }
    Text += '\n';
    return Files::WriteAtomic(File, Text);
}

}  // namespace

Result<SaveStore::Address> SaveStore::ParseAddress(std::string_view Text) {
    // Searching from the end lets a path contain the separator: "a?tag=b?tag=c" gives the file
    // "a?tag=b" and the name "c". An entry name in an address cannot contain it.
    std::size_t At = Text.rfind(kTagSeparator);
    if (At == std::string_view::npos) return Result<Address>::Fail("no \"?tag=\" in the address");
    std::string_view File = Text.substr(0, At);
    std::string_view Name = Text.substr(At + kTagSeparator.size());
    if (File.empty()) return Result<Address>::Fail("no file path in the address");
    if (Name.empty()) return Result<Address>::Fail("no entry name in the address");
    return Result<Address>::Ok(Address{std::filesystem::path(File), std::string(Name)});
}

std::string SaveStore::MakeAddress(const std::filesystem::path& File, std::string_view Name) {
    return File.string() + std::string(kTagSeparator) + std::string(Name);
}

Result<std::string> SaveStore::Read(std::string_view AddressText) {
    Result<Address> A = ParseAddress(AddressText);
    if (!A) return Result<std::string>::Fail(A.Error());
    return Read(A.Value().File, A.Value().Name);
}

Status SaveStore::Write(std::string_view AddressText, std::string_view Value) {
    Result<Address> A = ParseAddress(AddressText);
    if (!A) return Status::Fail(A.Error());
    return Write(A.Value().File, A.Value().Name, Value);
}

Status SaveStore::Delete(std::string_view AddressText) {
    Result<Address> A = ParseAddress(AddressText);
    if (!A) return Status::Fail(A.Error());
    return Delete(A.Value().File, A.Value().Name);
}

Result<std::optional<std::string>> SaveStore::Find(const std::filesystem::path& File, std::string_view Name) {
    Result<Entries> All = Load(File);
    if (!All) return Result<std::optional<std::string>>::Fail(All.Error());
    for (const auto& [Key, Value] : All.Value())
        if (Key == Name) return Result<std::optional<std::string>>::Ok(Value);
    return Result<std::optional<std::string>>::Ok(std::nullopt);
}

Result<std::string> SaveStore::Read(const std::filesystem::path& File, std::string_view Name) {
    Result<std::optional<std::string>> Found = Find(File, Name);
    if (!Found) return Result<std::string>::Fail(Found.Error());
    if (!Found.Value())
        return Result<std::string>::Fail("no entry " + std::string(Name) + " in " + File.string());
    return Result<std::string>::Ok(*Found.Value());
}

Status SaveStore::Write(const std::filesystem::path& File, std::string_view Name, std::string_view Value) {
    if (Name.empty()) return Status::Fail("an entry needs a name");
    // The lock spans load, change and save. Otherwise two threads adding "a" and "b" could both
    // load the same list, and the later save would drop the other's entry.
    std::lock_guard Lock(StoreMutex());
    Result<Entries> All = LoadUnlocked(File);
    if (!All) return Status::Fail(All.Error());
    Entries& E = All.Value();
    bool Replaced = false;
    for (auto& [Key, Old] : E) {
        if (Key == Name) {
            // Changing the value in place keeps the entry's position, where erasing and appending
            // would move it to the end of the file.
            Old = std::string(Value);
            Replaced = true;
            break;
        }
    }
    if (!Replaced) E.emplace_back(std::string(Name), std::string(Value));
    return SaveUnlocked(File, E);
}

Status SaveStore::Delete(const std::filesystem::path& File, std::string_view Name) {
    std::lock_guard Lock(StoreMutex());
    Result<Entries> All = LoadUnlocked(File);
    if (!All) return Status::Fail(All.Error());
    Entries& E = All.Value();
    const std::size_t Before = E.size();
    std::erase_if(E, [&](const auto& Pair) { return Pair.first == Name; });
    // With nothing removed there is nothing to write, so deleting from a missing file does not
    // create one.
    if (E.size() == Before) return Status::Ok();
    return SaveUnlocked(File, E);
}

Result<std::vector<std::string>> SaveStore::List(const std::filesystem::path& File) {
    Result<Entries> All = Load(File);
    if (!All) return Result<std::vector<std::string>>::Fail(All.Error());
    std::vector<std::string> Names;
    Names.reserve(All.Value().size());
    for (const auto& Pair : All.Value()) Names.push_back(Pair.first);
    return Result<std::vector<std::string>>::Ok(std::move(Names));
}

Result<SaveStore::Entries> SaveStore::Load(const std::filesystem::path& File) {
    std::lock_guard Lock(StoreMutex());
    return LoadUnlocked(File);
}

Status SaveStore::Save(const std::filesystem::path& File, const Entries& All) {
    std::lock_guard Lock(StoreMutex());
    // The present content is not loaded or merged, so an entry left out of All is gone afterwards.
    return SaveUnlocked(File, All);
}

Result<SaveStore::Entries> SaveStore::Parse(std::string_view Text) {
    lf::Json Root = lf::Json::parse(Text, nullptr, false);
    if (Root.is_discarded()) return Result<Entries>::Fail("damaged save store (not JSON)");
    if (!Root.is_object()) return Result<Entries>::Fail("damaged save store (not a JSON object)");
    Entries All;
    All.reserve(Root.size());
    for (auto It = Root.begin(); It != Root.end(); ++It) {
        if (!It.value().is_string())
            return Result<Entries>::Fail("damaged save store (entry " + It.key() + " is not a text)");
        All.emplace_back(It.key(), It.value().get<std::string>());
    }
    return Result<Entries>::Ok(std::move(All));
}

}  // namespace lf::io
