// Interface of the remote control service, read by soapcpp2 at build time (see remote/Soap.cmake); it is
// not a C++ header. The generated stubs live in namespace quorlen, the handlers in SoapOperations.cpp.
//
// Document/literal, wrapped: each request is one "ns:<operation>" element with unqualified children;
// each response is "ns:<operation>Response". The declaration order below is the dispatcher's order.

// soapcpp2 reads these directives only without a space after the slashes.
// clang-format off
//gsoap ns service name: RemoteControl
//gsoap ns service namespace: urn:quorlen-controller:remote
//gsoap ns service location: http://localhost:8087/
//gsoap ns service style: document
//gsoap ns service encoding: literal
//gsoap ns schema namespace: urn:quorlen-controller:remote
//gsoap ns schema elementForm: unqualified
//gsoap ns schema attributeForm: unqualified
// clang-format on

// One window of a recalled scene.
struct ns__WIN {
    char* winID;
    char* sourceID;
    int left;
    int top;
    int right;
    int bottom;
    int lvl;
};

// Any number of windows, each an "item".
struct WinResponse {
    int __size;
    struct ns__WIN* item;
};

// "result": 0 when the device accepted the command; otherwise the link's status (-2 refused, -3 no
// link on the device side, -4 no password, 65537 device error, 65536 no link or no answer) or -1.
struct ns__savesceneResponse {
    int result;
};
// "buf-out": the windows of the recalled scene (none for the matrix).
struct ns__callsceneResponse {
    struct WinResponse buf_out;
};
struct ns__openWindowResponse {
    int result;
};
struct ns__shutWindowResponse {
    int result;
};
struct ns__moveWindowResponse {
    int result;
};
struct ns__MoveWindowLVLResponse {
    int result;
};
struct ns__MoveWindowSignlResponse {
    int result;
};

int ns__savescene(int iSceneID, int wallID, struct ns__savesceneResponse* response);
int ns__callscene(int iSceneID, int wallID, struct ns__callsceneResponse* response);
int ns__getSignls(char** signlList);
int ns__openWindow(int left, int top, int right, int bottom, char* sourceID, char* Winid,
                   struct ns__openWindowResponse* response);
int ns__shutWindow(char* Winid, struct ns__shutWindowResponse* response);
int ns__moveWindow(int left, int top, int right, int bottom, char* sourceID, char* Winid,
                   struct ns__moveWindowResponse* response);
int ns__MoveWindowLVL(char* Winid, int z, struct ns__MoveWindowLVLResponse* response);
int ns__MoveWindowSignl(char* Winid, char* signlID, struct ns__MoveWindowSignlResponse* response);
