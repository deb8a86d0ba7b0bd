/*
 * Keeps shared resources in one process-wide set of tables, keyed first by type and then by path,
 * behind a single mutex. A lookup takes the lock to search its table, drops it while the type's
 * loader runs, then takes it again to store the result. Loading without keeping and keeping if
 * absent split that same path into two steps, so a caller can do the slow part elsewhere.
 * Functions that drop entries move them into a local declared before the lock guard; locals die in
 * reverse order, so the mutex is free when the resources go.
 */
#include "platform/resources/ResourceRegistry.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/io/Paths.h"
#include "platform/resources/TextAsset.h"

namespace lf {

namespace {

// Tries .txt, then .json, moving on when a candidate is not a regular file or cannot be read. A
// path that ResolveFile rejects ends the search at once, since the extension plays no part in that
// check.
std::shared_ptr<TextAsset> LoadTextAsset(const std::string& path) {
    for (std::string_view extension : {".txt", ".json"}) {
        auto file = ResourceRegistry::ResolveFile(path, extension);
        if (!file) return nullptr;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*file, ec)) continue;
        std::ifstream in(*file, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        // An empty file sets the fail bit on `text`, not on `in`, so it still yields an asset,
        // with empty Text.
        text << in.rdbuf();
        if (in.bad()) continue;
        auto asset = std::make_shared<TextAsset>();
        asset->Name = std::filesystem::path(path).filename().string();
        asset->Text = std::move(text).str();
        return asset;
    }
    return nullptr;
}

}  // namespace

struct ResourceRegistryDetail {
    struct Table {
        std::unordered_map<std::string, std::shared_ptr<void>> entries;
        ResourceRegistry::ErasedLoader loader;
        // Counts loader runs started by a find, including those that return null; LoadErased
        // leaves it alone.
        std::uint64_t loadsOnFind = 0;
    };
    std::mutex mutex;
    std::map<ResourceRegistry::TypeKey, Table> tables;

    ResourceRegistryDetail() {
        // Written straight into the table: going through SetLoaderErased would call Get() again
        // while its static is still being constructed.
        tables[ResourceRegistry::Key<TextAsset>()].loader =
            [](const std::string& path) -> std::shared_ptr<void> { return LoadTextAsset(path); };
    }

    static ResourceRegistryDetail& Get() {
        static ResourceRegistryDetail state;
        return state;
    }
};

// A null resource removes the entry, so a stored pointer is never null and a found entry is always
// a hit.
void ResourceRegistry::RegisterErased(TypeKey key, const std::string& path, std::shared_ptr<void> resource) {
    auto& state = ResourceRegistryDetail::Get();
    std::shared_ptr<void> previous;  // released after the lock: a resource's destructor may use the registry
    std::lock_guard lock(state.mutex);
    auto& entries = state.tables[key].entries;
    if (resource) {
        auto& slot = entries[path];
        previous = std::exchange(slot, std::move(resource));
    } else if (auto entry = entries.find(path); entry != entries.end()) {
        previous = std::move(entry->second);
        entries.erase(entry);
    }
}

std::shared_ptr<void> ResourceRegistry::FindErased(TypeKey key, const std::string& path, bool useLoader) {
    auto& state = ResourceRegistryDetail::Get();
    ErasedLoader loader;
    {
        std::lock_guard lock(state.mutex);
        auto table = state.tables.find(key);
        if (table == state.tables.end()) return nullptr;
        auto entry = table->second.entries.find(path);
        if (entry != table->second.entries.end()) return entry->second;
        if (!useLoader || !table->second.loader) return nullptr;
        // Copied so that the call outside the lock still has its loader if SetLoaderErased
        // replaces it meanwhile.
        loader = table->second.loader;
        ++table->second.loadsOnFind;
    }
    std::shared_ptr<void> loaded = loader(path);
    if (!loaded) return nullptr;
    std::lock_guard lock(state.mutex);
    // Another thread may have registered or loaded the same path meanwhile: the first one stays.
    auto [entry, inserted] = state.tables[key].entries.emplace(path, std::move(loaded));
    return entry->second;
}

std::shared_ptr<void> ResourceRegistry::LoadErased(TypeKey key, const std::string& path) {
    auto& state = ResourceRegistryDetail::Get();
    ErasedLoader loader;
    {
        std::lock_guard lock(state.mutex);
        auto table = state.tables.find(key);
        if (table == state.tables.end() || !table->second.loader) return nullptr;
        loader = table->second.loader;
    }
    // Runs even when the path already has an entry, and stores nothing.
    return loader(path);
}

std::shared_ptr<void> ResourceRegistry::KeepIfAbsentErased(TypeKey key, const std::string& path,
                                                           std::shared_ptr<void> resource) {
    if (!resource) return FindErased(key, path, false);
    auto& state = ResourceRegistryDetail::Get();
    std::lock_guard lock(state.mutex);
    // Emplaces a copy of the pointer, so when the path is taken the parameter still holds the
    // rejected resource until the lock is gone.
    return state.tables[key].entries.emplace(path, resource).first->second;
}

std::uint64_t ResourceRegistry::LoadsOnFindErased(TypeKey key) {
    auto& state = ResourceRegistryDetail::Get();
    std::lock_guard lock(state.mutex);
    auto table = state.tables.find(key);
    return table == state.tables.end() ? 0 : table->second.loadsOnFind;
}

bool ResourceRegistry::UnregisterErased(TypeKey key, const std::string& path) {
    auto& state = ResourceRegistryDetail::Get();
    std::shared_ptr<void> previous;
    std::lock_guard lock(state.mutex);
    auto table = state.tables.find(key);
    if (table == state.tables.end()) return false;
    auto entry = table->second.entries.find(path);
    if (entry == table->second.entries.end()) return false;
    previous = std::move(entry->second);
    table->second.entries.erase(entry);
    return true;
}

void ResourceRegistry::ClearErased(TypeKey key) {
    auto& state = ResourceRegistryDetail::Get();
    std::unordered_map<std::string, std::shared_ptr<void>> previous;
    std::lock_guard lock(state.mutex);
    auto table = state.tables.find(key);
    // Only the entries are swapped out; the loader and the load count stay.
    if (table != state.tables.end()) previous.swap(table->second.entries);
}

void ResourceRegistry::ClearAll() {
    auto& state = ResourceRegistryDetail::Get();
    std::vector<std::unordered_map<std::string, std::shared_ptr<void>>> previous;
    std::lock_guard lock(state.mutex);
    for (auto& [key, table] : state.tables) previous.push_back(std::exchange(table.entries, {}));
}

void ResourceRegistry::SetLoaderErased(TypeKey key, ErasedLoader loader) {
    auto& state = ResourceRegistryDetail::Get();
    std::lock_guard lock(state.mutex);
    state.tables[key].loader = std::move(loader);
}

std::optional<std::filesystem::path> ResourceRegistry::ResolveFile(std::string_view path,
                                                                   std::string_view extension) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::filesystem::path relative{std::string(path)};
    if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    // Compares whole components: "a/../b" is refused, while "a..b" passes.
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    std::filesystem::path file = io::Paths::ResourceDir() / relative;
    // Appends to the file name without a separator and keeps any dot already there: "ui/v1.2" with
    // ".png" ends in "ui/v1.2.png". Whether the file exists is left to the caller.
    file += std::string(extension);
    return file;
}

}  // namespace lf
