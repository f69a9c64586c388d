// The operations of the remote control service, called by the generated dispatcher on the connection's
// thread: check the request, send the device command, answer. Bad input gets a client fault and nothing
// reaches the device.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "link/CommunicateManager.h"
#include "model/ModelParts.h"
#include "quorlenH.h"
#include "remote/RemoteDevice.h"
#include "remote/RemoteValidators.h"
#include "remote/SoapConnection.h"
#include "remote/WallInputSource.h"

namespace quorlen {

namespace {

// Fault texts for bad input; each names the request field as the service spells it ("Winid",
// "sourceID", "signlID"), so a client can tell which argument to correct.
constexpr const char* kBadWindowId = "Winid must be a window number followed by its wall letter A to F";
constexpr const char* kBadSourceId = "sourceID must be an input address: n, n.m or n.m.k";
constexpr const char* kBadSignalId = "signlID must be an input address: n, n.m or n.m.k";
constexpr const char* kBadWall = "wallID must be 0 to 5, or 20 for the matrix";
constexpr const char* kBadScene = "iSceneID must be 0 to 128";
constexpr const char* kRecallFailed = "The device did not recall the scene";

// A null text fails here, so the validator is only ever handed a real string.
bool isWindowId(const char* text) {
    return text != nullptr && IsRemoteWindowId(text);
}

bool isPortAddress(const char* text) {
    return text != nullptr && IsRemotePortAddress(text);
}

// The operation returns this code to the dispatcher, which then answers with a sender fault
// instead of a result, so no device command goes out.
int clientFault(struct soap* soap, const char* reason) {
    return soap_sender_fault(soap, reason, nullptr);
}

// The parts the server was started with; the dispatch serves no request without them.
ModelParts& partsOf(struct soap* soap) {
    // Dereferences `parts` unchecked, relying on the rule that a connection without parts serves
    // no request.
    return *static_cast<const SoapConnection*>(soap->user)->parts;
}

// Texts handed to the runtime live in the request's memory until the response is sent.
char* requestCopy(struct soap* soap, const std::string& text) {
    // The argument may be a temporary, as in getSignls; the copy outlives it and the runtime reads
    // it while writing the response.
    return soap_strdup(soap, text.c_str());
}

using Placement = int (CCommunicateManager::*)(std::string_view, std::string_view, int, int, int, int);

// Shared by open and move, which take the same checks and argument order. The window is checked
// before the source, so a request wrong in both gets the window fault. `result` is written only
// when both checks pass.
int placeWindow(struct soap* soap, Placement command, int left, int top, int right, int bottom,
                char* sourceID, char* Winid, int& result) {
    if (!isWindowId(Winid)) {
        return clientFault(soap, kBadWindowId);
    }
    if (!isPortAddress(sourceID)) {
        return clientFault(soap, kBadSourceId);
    }
    ModelParts& parts = partsOf(soap);
    // Calls the chosen command on the device link: window first, then source, then the rectangle
    // as received, unchecked.
    result = ((*parts.link).*command)(Winid, sourceID, left, top, right, bottom);
    return SOAP_OK;
}

} // namespace

// The scene is checked before the wall, so a request with iSceneID 129 and wallID 7 gets the scene
// fault.
int ns__savescene(struct soap* soap, int iSceneID, int wallID, struct ns__savesceneResponse* response) {
    if (!IsRemoteSceneNumber(iSceneID)) {
        return clientFault(soap, kBadScene);
    }
    if (!IsRemoteWallIndex(wallID)) {
        return clientFault(soap, kBadWall);
    }
    ModelParts& parts = partsOf(soap);
    response->result = StoreRemoteScene(*parts.link, iSceneID, wallID);
    return SOAP_OK;
}

int ns__callscene(struct soap* soap, int iSceneID, int wallID, struct ns__callsceneResponse* response) {
    if (!IsRemoteSceneNumber(iSceneID)) {
        return clientFault(soap, kBadScene);
    }
    if (!IsRemoteWallIndex(wallID)) {
        return clientFault(soap, kBadWall);
    }
    ModelParts& parts = partsOf(soap);
    std::vector<RemoteWindow> windows;
    if (RecallRemoteScene(*parts.link, iSceneID, wallID, windows) != 0) {
        // The response has no result field: a failed recall must not read as an empty scene.
        return soap_receiver_fault(soap, kRecallFailed, nullptr);
    }
    // A recall that succeeds with no windows answers with an empty list, which a client can tell
    // apart from the failure above.
    WinResponse& out = response->buf_out;
    out.__size = static_cast<int>(windows.size());
    // The items live in the request's memory, like their copied texts, until the response is sent.
    out.item = soap_new_ns__WIN(soap, out.__size);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ns__WIN& item = out.item[i];
        item.winID = requestCopy(soap, windows[i].winId);
        item.sourceID = requestCopy(soap, windows[i].sourceId);
        item.left = windows[i].left;
        item.top = windows[i].top;
        item.right = windows[i].right;
        item.bottom = windows[i].bottom;
        item.lvl = windows[i].level;
    }
    return SOAP_OK;
}

// Takes no input and sends nothing to the device: the labels come from the model's inputs, which
// is why this is the one operation served without a turn at the device link.
int ns__getSignls(struct soap* soap, char** signlList) {
    ModelParts& parts = partsOf(soap);
    *signlList = requestCopy(soap, JoinWallInputLabels(WallInputAddresses(*parts.inputs)));
    return SOAP_OK;
}

int ns__openWindow(struct soap* soap, int left, int top, int right, int bottom, char* sourceID, char* Winid,
                   struct ns__openWindowResponse* response) {
    return placeWindow(soap, &CCommunicateManager::CmdOPENText, left, top, right, bottom, sourceID, Winid,
                       response->result);
}

// Only the window is checked, since closing a window names no source.
int ns__shutWindow(struct soap* soap, char* Winid, struct ns__shutWindowResponse* response) {
    if (!isWindowId(Winid)) {
        return clientFault(soap, kBadWindowId);
    }
    ModelParts& parts = partsOf(soap);
    response->result = parts.link->CmdSHUTText(Winid);
    return SOAP_OK;
}

int ns__moveWindow(struct soap* soap, int left, int top, int right, int bottom, char* sourceID, char* Winid,
                   struct ns__moveWindowResponse* response) {
    return placeWindow(soap, &CCommunicateManager::CmdMOVEText, left, top, right, bottom, sourceID, Winid,
                       response->result);
}

// The level `z` goes to the device as received; only the window is checked.
int ns__MoveWindowLVL(struct soap* soap, char* Winid, int z, struct ns__MoveWindowLVLResponse* response) {
    if (!isWindowId(Winid)) {
        return clientFault(soap, kBadWindowId);
    }
    ModelParts& parts = partsOf(soap);
    response->result = parts.link->CmdMOVZText(Winid, z);
    return SOAP_OK;
}

// Same order as placeWindow: window first, then the signal, which gets its own fault text.
int ns__MoveWindowSignl(struct soap* soap, char* Winid, char* signlID,
                        struct ns__MoveWindowSignlResponse* response) {
    if (!isWindowId(Winid)) {
        return clientFault(soap, kBadWindowId);
    }
    if (!isPortAddress(signlID)) {
        return clientFault(soap, kBadSignalId);
    }
    ModelParts& parts = partsOf(soap);
    response->result = parts.link->CmdMOVSText(Winid, signlID);
    return SOAP_OK;
}

} // namespace quorlen
