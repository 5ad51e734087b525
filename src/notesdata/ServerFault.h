#pragma once

namespace zorvatel::notesdata {

// What went wrong on the way to the office's notes server or on it.
enum class ServerFault {
    None,
    Unreachable, // no server at that address, or it did not answer in time
    Untrusted,   // the server's certificate is not one to trust for its name
    Refused,     // the server would not let the user in (password, certificate)
    NoRights,    // in, but the role may not read or write the notes
    Lost,        // the connection broke, or the server stopped answering
    WrongShape,  // the database has no notes table of the known shape
    Other
};

} // namespace zorvatel::notesdata
