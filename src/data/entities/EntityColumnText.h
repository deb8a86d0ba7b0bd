#pragma once
// The stored text forms of field values, shared by the player records.
#include <string>

namespace EntityColumnText {

// "True" or "False".
std::string FromBool(bool Value);
// The shortest decimal text that reads back as the same float ("1", "0.55").
std::string FromFloat(float Value);

}  // namespace EntityColumnText
