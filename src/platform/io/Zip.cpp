/*
 * Reads and builds zip archives in memory through libzip. Listing and extracting open the caller's
 * bytes anew on each call, and both extract forms end in ReadEntry, which enforces the size limit.
 * Building goes the other way: libzip writes into a buffer source, which is reopened after closing
 * and copied out. Much of the order here follows from ownership, because libzip takes over a
 * source only when the call that receives it succeeds.
 */
#include "platform/io/Zip.h"

#include <zip.h>

#include <ctime>
#include <memory>
#include <set>

namespace lf::io {
namespace {

struct ArchiveCloser {
    // zip_discard also releases the source the archive took over. Unlike zip_close, it writes
    // nothing and cannot fail and leave the handle open.
    void operator()(zip_t* Za) const { zip_discard(Za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

std::string ZipErrorText(int Code) {
    zip_error_t Err;
    zip_error_init_with_code(&Err, Code);
    // The text belongs to Err, so it is copied before zip_error_fini can free it.
    std::string Text = zip_error_strerror(&Err);
    zip_error_fini(&Err);
    return Text;
}

Result<Archive> OpenReadOnly(ByteView Data) {
    if (Data.empty()) return Result<Archive>::Fail("empty archive");
    zip_error_t Err;
    zip_error_init(&Err);
    // The 0 tells libzip not to free the memory. It reads straight from Data, which must therefore
    // outlive the returned Archive.
    zip_source_t* Src = zip_source_buffer_create(Data.data(), Data.size(), 0, &Err);
    if (Src == nullptr) {
        std::string Text = zip_error_strerror(&Err);
        zip_error_fini(&Err);
        return Result<Archive>::Fail("cannot read archive: " + Text);
    }
    // ZIP_CHECKCONS adds stricter consistency checks, so some archives that would open without it
    // fail here.
    zip_t* Za = zip_open_from_source(Src, ZIP_RDONLY | ZIP_CHECKCONS, &Err);
    if (Za == nullptr) {
        std::string Text = zip_error_strerror(&Err);
        zip_error_fini(&Err);
        // After a failed open the source is still ours to free. After a successful one the archive
        // owns it, and freeing it here as well would release it twice.
        zip_source_free(Src);
        return Result<Archive>::Fail("not a valid zip archive: " + Text);
    }
    zip_error_fini(&Err);
    return Result<Archive>::Ok(Archive(Za));
}

Result<Bytes> ReadEntry(zip_t* Za, zip_uint64_t Index, std::size_t MaxBytes) {
    zip_stat_t St;
    zip_stat_init(&St);
    if (zip_stat_index(Za, Index, 0, &St) != 0)
        return Result<Bytes>::Fail(std::string("cannot read entry: ") + zip_strerror(Za));
    // The stated size allows a refusal before anything is unpacked. It is only the archive's
    // claim, and it may be absent, so the loop below counts the real bytes as well.
    if ((St.valid & ZIP_STAT_SIZE) && St.size > MaxBytes)
        return Result<Bytes>::Fail("entry too large (" + std::to_string(St.size) + " bytes)");
    zip_file_t* F = zip_fopen_index(Za, Index, 0);
    if (F == nullptr) return Result<Bytes>::Fail(std::string("cannot open entry: ") + zip_strerror(Za));
    Bytes Out;
    // The check above has already held St.size to MaxBytes, so a false size cannot cause a larger
    // reservation.
    if (St.valid & ZIP_STAT_SIZE) Out.reserve(static_cast<std::size_t>(St.size));
    std::uint8_t Buffer[65536];
    for (;;) {
        // Reading goes on until zip_fread returns 0, because libzip compares the checksum when it
        // reaches the end of the data. Stopping once St.size bytes had arrived could miss a
        // mismatch.
        zip_int64_t N = zip_fread(F, Buffer, sizeof Buffer);
        if (N < 0) {
            std::string Text = zip_error_strerror(zip_file_get_error(F));
            zip_fclose(F);
            return Result<Bytes>::Fail("damaged entry: " + Text);
        }
        if (N == 0) break;
        // Tested before appending, so Out never grows past the limit. With MaxBytes 100000 and two
        // full chunks, the first leaves 65536 bytes and the second would make 131072, so it is
        // refused.
        if (Out.size() + static_cast<std::size_t>(N) > MaxBytes) {
            zip_fclose(F);
            return Result<Bytes>::Fail("entry too large");
        }
        Out.insert(Out.end(), Buffer, Buffer + N);
    }
    // zip_fclose returns the error code itself, which is why the message comes from ZipErrorText
    // and not from the archive.
    int Closed = zip_fclose(F);
    if (Closed != 0) return Result<Bytes>::Fail("damaged entry: " + ZipErrorText(Closed));
    if ((St.valid & ZIP_STAT_SIZE) && Out.size() != St.size)
        return Result<Bytes>::Fail("entry is shorter than the archive says");
    return Result<Bytes>::Ok(std::move(Out));
}

}  // namespace

Result<std::vector<Zip::Entry>> Zip::ListEntries(ByteView Data) {
    Result<Archive> Za = OpenReadOnly(Data);
    if (!Za) return Result<std::vector<Entry>>::Fail(Za.Error());
    zip_int64_t Count = zip_get_num_entries(Za.Value().get(), 0);
    if (Count < 0) return Result<std::vector<Entry>>::Fail("cannot count entries");
    std::vector<Entry> Entries;
    Entries.reserve(static_cast<std::size_t>(Count));
    for (zip_int64_t I = 0; I < Count; ++I) {
        zip_stat_t St;
        zip_stat_init(&St);
        if (zip_stat_index(Za.Value().get(), static_cast<zip_uint64_t>(I), 0, &St) != 0)
            return Result<std::vector<Entry>>::Fail(std::string("cannot read entry: ") +
                                                    zip_strerror(Za.Value().get()));
        Entry E;
        // libzip sets a bit for each field it filled in. Without it the name stays empty and the
        // size 0. St.name points into the archive, so it is copied while Za is open.
        if (St.valid & ZIP_STAT_NAME) E.Name = St.name;
        if (St.valid & ZIP_STAT_SIZE) E.Size = St.size;
        Entries.push_back(std::move(E));
    }
    return Result<std::vector<Entry>>::Ok(std::move(Entries));
}

Result<Bytes> Zip::ExtractEntry(ByteView Data, std::size_t Index, std::size_t MaxBytes) {
    Result<Archive> Za = OpenReadOnly(Data);
    if (!Za) return Result<Bytes>::Fail(Za.Error());
    zip_int64_t Count = zip_get_num_entries(Za.Value().get(), 0);
    // The sign is tested first, since a Count of -1 cast to unsigned would be huge and let every
    // Index through.
    if (Count < 0 || Index >= static_cast<std::uint64_t>(Count))
        return Result<Bytes>::Fail("no entry " + std::to_string(Index) + " in the archive");
    return ReadEntry(Za.Value().get(), Index, MaxBytes);
}

Result<Bytes> Zip::ExtractEntry(ByteView Data, std::string_view Name, std::size_t MaxBytes) {
    Result<Archive> Za = OpenReadOnly(Data);
    if (!Za) return Result<Bytes>::Fail(Za.Error());
    // zip_name_locate needs a terminating zero, which a string_view does not promise, hence the
    // copy.
    std::string Key(Name);
    zip_int64_t Index = zip_name_locate(Za.Value().get(), Key.c_str(), 0);
    if (Index < 0) return Result<Bytes>::Fail("no entry named " + Key + " in the archive");
    return ReadEntry(Za.Value().get(), static_cast<zip_uint64_t>(Index), MaxBytes);
}

Result<Bytes> Zip::CreateArchive(const std::vector<NewEntry>& Entries) {
    // All names are checked before any libzip object exists, so these returns have nothing to
    // release. The views point into Entries, which stays unchanged during the call.
    std::set<std::string_view> Names;
    for (const NewEntry& E : Entries) {
        if (E.Name.empty()) return Result<Bytes>::Fail("an archive entry needs a name");
        if (!Names.insert(E.Name).second) return Result<Bytes>::Fail("duplicate archive entry " + E.Name);
    }

    if (Entries.empty()) {
        // libzip writes nothing for an archive without entries; the end record alone is a valid one.
        Bytes Empty(22, 0);
        // These four bytes are the signature of the end record. The other 18 stay zero, which
        // states no entries, an empty directory and no comment.
        Empty[0] = 'P';
        Empty[1] = 'K';
        Empty[2] = 5;
        Empty[3] = 6;
        return Result<Bytes>::Ok(std::move(Empty));
    }

    zip_error_t Err;
    zip_error_init(&Err);
    zip_source_t* Src = zip_source_buffer_create(nullptr, 0, 0, &Err);
    if (Src == nullptr) {
        zip_error_fini(&Err);
        return Result<Bytes>::Fail("cannot create archive buffer");
    }
    zip_t* Za = zip_open_from_source(Src, ZIP_TRUNCATE, &Err);
    if (Za == nullptr) {
        std::string Text = zip_error_strerror(&Err);
        zip_error_fini(&Err);
        zip_source_free(Src);
        return Result<Bytes>::Fail("cannot create archive: " + Text);
    }
    zip_error_fini(&Err);
    // The archive took our reference to Src when it opened, and zip_close or zip_discard drops it.
    // The extra reference is ours, so every way out from here must call zip_source_free(Src) once.
    zip_source_keep(Src);  // keep the buffer alive after zip_close writes into it

    auto Fail = [&](const std::string& What) {
        // The message is taken first because zip_discard frees Za along with its error text.
        std::string Text = What + ": " + zip_strerror(Za);
        zip_discard(Za);
        zip_source_free(Src);
        return Result<Bytes>::Fail(Text);
    };

    // 2000-01-01 12:00 local: a fixed, representable DOS time, so output is reproducible.
    std::tm Fixed{};
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 mean January 2000. Zip times carry
    // no zone, so starting from local time gives the same stored fields in each time zone.
    Fixed.tm_year = 100;
    Fixed.tm_mon = 0;
    Fixed.tm_mday = 1;
    Fixed.tm_hour = 12;
    Fixed.tm_isdst = -1;
    const std::time_t FixedTime = std::mktime(&Fixed);

    for (const NewEntry& E : Entries) {
        // The entry data stays owned by the caller until zip_close below.
        zip_source_t* Part =
            zip_source_buffer(Za, E.Data.empty() ? nullptr : E.Data.data(), E.Data.size(), 0);
        if (Part == nullptr) return Fail("cannot add " + E.Name);
        zip_int64_t Index = zip_file_add(Za, E.Name.c_str(), Part, ZIP_FL_ENC_UTF_8);
        if (Index < 0) {
            // Part is ours only because zip_file_add failed. Once added it belongs to the archive,
            // so the failure returns further down must not free it.
            zip_source_free(Part);
            return Fail("cannot add " + E.Name);
        }
        if (zip_set_file_compression(Za, static_cast<zip_uint64_t>(Index), ZIP_CM_DEFLATE, 0) != 0)
            return Fail("cannot compress " + E.Name);
        if (FixedTime != static_cast<std::time_t>(-1))
            zip_file_set_mtime(Za, static_cast<zip_uint64_t>(Index), FixedTime, 0);
    }
    // The entries are read, compressed and written into Src here. Success frees Za, so Fail must
    // not be used after this line. A failed close leaves Za open, and Fail discards it.
    if (zip_close(Za) != 0) return Fail("cannot write archive");

    Bytes Out;
    if (zip_source_open(Src) != 0) {
        zip_source_free(Src);
        return Result<Bytes>::Fail("cannot read the new archive");
    }
    zip_source_seek(Src, 0, SEEK_END);
    // At the end of the data the position equals the archive's length. The seek back to 0 is
    // needed, or the read would start at the end and return nothing.
    zip_int64_t Size = zip_source_tell(Src);
    zip_source_seek(Src, 0, SEEK_SET);
    if (Size < 0) {
        zip_source_close(Src);
        zip_source_free(Src);
        return Result<Bytes>::Fail("cannot size the new archive");
    }
    Out.resize(static_cast<std::size_t>(Size));
    zip_int64_t Read = Size > 0 ? zip_source_read(Src, Out.data(), static_cast<zip_uint64_t>(Size)) : 0;
    zip_source_close(Src);
    zip_source_free(Src);
    if (Read != Size) return Result<Bytes>::Fail("cannot read the new archive");
    return Result<Bytes>::Ok(std::move(Out));
}

}  // namespace lf::io
