#pragma once
// The senders differ in which prefix types they write, how they write integer arguments and how they
// convert reply fields; the codecs take the sender as an option.

namespace quorlen {

enum class SenderKind {
    Command,         // SendCommand
    CommandOnSocket, // SendCommandOnSocket
    PlainArgs,       // SendCommandPlainArgs
    RawReply,        // SendCommandRawReply
    TextCommand,     // SendTextCommand
    TextQuery,       // SendTextQuery
};

} // namespace quorlen
