#pragma once
// Opens a web address for the player (a store page, a policy page) with the platform's URL opener, and
// says so when it cannot: an address the opener refuses, no opener on this desktop, or an opener that
// fails shows a message popup ("link_error_popup_title", "link_error_popup_description" and the address,
// so that the player can type it into a browser) over everything.
#include <string>

class PopupCommon;

struct LinkOpener {
    // Whether the page was handed to a browser; false after the message was shown.
    static bool Open(const std::string& Url);
    // The same with the message's texts given (for the moments before the word table exists).
    static bool Open(const std::string& Url, const std::string& Title, const std::string& Description);
    // The message of the last failure while it is open (for tests), else null.
    static PopupCommon* OpenMessage();
};
