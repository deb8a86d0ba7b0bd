/*
 * Turns the body of a server-time reply into a time and a maintenance flag, and builds such a body
 * for the sending side. Decoding runs as a chain in which each step needs the one before: size,
 * JSON, "st" text, decryption, UTF-8, number, then the flag. The first step that fails ends it
 * with its own message, so a caller gets a complete reply or none. The helpers keep no state; the
 * key comes in with the decryptor.
 */
#include "data/master/ServerTimeReply.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using R = lf::io::Result<ServerTimeReply>;

// Walks the bytes one sequence at a time: the lead byte gives the count of continuation bytes and
// the top bits of the code point. Empty input is valid here and is refused later by ParseNumber.
bool IsValidUtf8(const lf::io::Bytes& B) {
    std::size_t I = 0;
    while (I < B.size()) {
        const std::uint8_t C = B[I];
        std::size_t Extra = 0;
        std::uint32_t Cp = 0;
        if (C < 0x80) {
            ++I;
            continue;
        } else if ((C & 0xE0) == 0xC0) {
            Extra = 1;
            Cp = C & 0x1F;
        } else if ((C & 0xF0) == 0xE0) {
            Extra = 2;
            Cp = C & 0x0F;
        } else if ((C & 0xF8) == 0xF0) {
            Extra = 3;
            Cp = C & 0x07;
        } else {
            return false;
        }
        if (I + Extra >= B.size()) return false;  // sequence cut off
        for (std::size_t K = 1; K <= Extra; ++K) {
            if ((B[I + K] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 =
            // 0xE9.
            Cp = (Cp << 6) | (B[I + K] & 0x3F);
        }
        // Smallest code point for each count of extra bytes, which rejects overlong forms: C0 80
        // decodes to 0, below 0x80.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (Cp < kMin[Extra] || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return false;
        I += Extra + 1;
    }
    return true;
}

bool IsSpace(char C) {
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v';
}

std::optional<double> ParseNumber(std::string_view Text) {
    while (!Text.empty() && IsSpace(Text.front())) Text.remove_prefix(1);
    while (!Text.empty() && IsSpace(Text.back())) Text.remove_suffix(1);
    // from_chars does not accept a leading plus sign.
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    if (Text.empty()) return std::nullopt;
    double Value = 0.0;
    auto [End, Err] =
        std::from_chars(Text.data(), Text.data() + Text.size(), Value, std::chars_format::general);
    // The number must use up the whole text, so "12x" fails; from_chars also reads "inf" and
    // "nan", hence the finite check.
    if (Err != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value)) return std::nullopt;
    return Value;
}

std::optional<bool> ParseFlag(const nlohmann::json& Flag) {
    if (Flag.is_boolean()) return Flag.get<bool>();
    if (Flag.is_number_integer()) return Flag.get<std::int64_t>() != 0;
    if (Flag.is_number_unsigned()) return Flag.get<std::uint64_t>() != 0;
    if (Flag.is_number_float()) return Flag.get<double>() != 0.0;
    if (Flag.is_string()) {
        std::string Text = Flag.get<std::string>();
        while (!Text.empty() && IsSpace(Text.front())) Text.erase(Text.begin());
        while (!Text.empty() && IsSpace(Text.back())) Text.pop_back();
        // The cast to unsigned char matters: tolower is undefined for negative char values.
        for (char& C : Text) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
        if (Text == "true") return true;
        if (Text == "false") return false;
    }
    // Other text, such as "1", ends here, as do null, arrays and objects.
    return std::nullopt;
}

}  // namespace

lf::io::Result<ServerTimeReply> ServerTimeReply::Decode(std::string_view Body,
                                                        const ServerTimeDecryptor& Decryptor) {
    if (Body.size() > MAX_BYTES) return R::Fail("server-time reply too large");
    // With exceptions turned off, a syntax error comes back as a discarded value.
    nlohmann::json Root = nlohmann::json::parse(Body, nullptr, false);
    if (Root.is_discarded()) return R::Fail("server-time reply is not JSON");
    if (!Root.is_object()) return R::Fail("server-time reply is not a JSON object");
    auto St = Root.find("st");
    if (St == Root.end() || !St->is_string()) return R::Fail("server-time reply has no \"st\" text");
    lf::io::Result<lf::io::Bytes> Plain = Decryptor.Decrypt(St->get_ref<const std::string&>());
    if (!Plain) return R::Fail("server time does not decrypt: " + Plain.Error());
    if (!IsValidUtf8(Plain.Value())) return R::Fail("server time is not UTF-8 text");
    std::optional<double> Seconds = ParseNumber(lf::io::ToText(Plain.Value()));
    if (!Seconds) return R::Fail("server time is not a number");

    ServerTimeReply Reply;
    Reply.ServerTime = *Seconds;
    auto Mn = Root.find("mn");
    // An explicit null counts as a missing flag and leaves the default, false.
    if (Mn != Root.end() && !Mn->is_null()) {
        std::optional<bool> Flag = ParseFlag(*Mn);
        if (!Flag) return R::Fail("server-time reply has a maintenance flag of unknown form");
        Reply.IsInMaintenance = *Flag;
    }
    return R::Ok(Reply);
}

lf::io::Result<ServerTimeReply> ServerTimeReply::Decode(std::string_view Body) {
    lf::io::Result<ServerTimeDecryptor> Decryptor = ServerTimeDecryptor::Shared();
    if (!Decryptor) return R::Fail(Decryptor.Error());
    return Decode(Body, Decryptor.Value());
}

// ServerTimeText is encrypted as given, without a check that it is a number.
lf::io::Result<std::string> ServerTimeReply::Encode(std::string_view ServerTimeText, bool IsInMaintenance,
                                                    const ServerTimeDecryptor& Encryptor) {
    lf::io::Result<std::string> St = Encryptor.Encrypt(ServerTimeText);
    if (!St) return St;
    nlohmann::json Root = {{"st", St.Value()}, {"mn", IsInMaintenance}};
    return lf::io::Result<std::string>::Ok(Root.dump());
}
