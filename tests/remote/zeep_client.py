"""A SOAP client that knows the remote control service only from the description it serves.

Usage: zeep_client.py <port> <scenario>
Prints one line per call: "<operation> <result>" or "<operation> fault <message>".
"""
import sys

import zeep
import zeep.exceptions

SERVICE_BINDING = "{urn:quorlen-controller:remote}RemoteControl"


def describe(value):
    if value is None:
        return "[]"
    if isinstance(value, (int, str)):
        return str(value)
    # zeep hands a sequence of one repeated element over as the list itself.
    items = value if isinstance(value, list) else getattr(value, "item", None) or []
    return "[" + ";".join(
        "%s/%s/%d,%d,%d,%d/%d" % (w.winID, w.sourceID, w.left, w.top, w.right, w.bottom, w.lvl) for w in items
    ) + "]"


def call(service, name, **arguments):
    try:
        print(name, describe(getattr(service, name)(**arguments)), flush=True)
    except zeep.exceptions.Fault as fault:
        print(name, "fault", fault.message, flush=True)


def operations(service):
    call(service, "openWindow", left=0, top=0, right=1919, bottom=1079, sourceID="5", Winid="3A")
    call(service, "moveWindow", left=10, top=20, right=970, bottom=560, sourceID="3.1", Winid="3A")
    call(service, "MoveWindowSignl", Winid="3A", signlID="5.1.1")
    call(service, "MoveWindowLVL", Winid="2B", z=3)
    call(service, "shutWindow", Winid="3A")
    call(service, "savescene", iSceneID=7, wallID=20)
    call(service, "callscene", iSceneID=7, wallID=0)
    call(service, "getSignls")


def injections(service):
    call(service, "openWindow", left=0, top=0, right=1, bottom=1, sourceID="5", Winid="3A,0,0,0,1,1><SHUT,0A")
    call(service, "openWindow", left=0, top=0, right=1, bottom=1, sourceID="5><SHUT", Winid="3A")
    call(service, "shutWindow", Winid="0A><SAVE,1A")
    call(service, "MoveWindowSignl", Winid="3A", signlID="5,9")
    call(service, "MoveWindowLVL", Winid="3N", z=1)
    call(service, "callscene", iSceneID=129, wallID=0)
    call(service, "savescene", iSceneID=1, wallID=6)


def refused(service):
    call(service, "openWindow", left=0, top=0, right=1919, bottom=1079, sourceID="5", Winid="3A")
    call(service, "savescene", iSceneID=7, wallID=0)
    call(service, "callscene", iSceneID=7, wallID=0)


def main():
    port, scenario = sys.argv[1], sys.argv[2]
    client = zeep.Client("http://127.0.0.1:%s/?wsdl" % port)
    service = client.create_service(SERVICE_BINDING, "http://127.0.0.1:%s/" % port)
    {"operations": operations, "injections": injections, "refused": refused}[scenario](service)


if __name__ == "__main__":
    main()
