// quorlen-rtsp-fixture: an RTSP peer on loopback for the video tests, the benchmark and the demo.
//   quorlen-rtsp-fixture [--address 127.0.0.1] [--port 8554] [--size WxH] [--rate FPS] [--frames N]
//                        [--codec h264|jpeg] [--tracks 1|2]
// Serves "/main": a picture in four solid quadrants, top-left red, top-right green, bottom-left blue,
// bottom-right white, so a viewer can tell which part of the picture a crop shows. With two tracks the
// first is solid grey and the second the quadrants. --frames ends each client's stream after N pictures
// (0: never). Port 0 takes a free port. Prints "ready PORT" on stdout once it listens.
#include <arpa/inet.h>
#include <glib-unix.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    std::string address = "127.0.0.1";
    int port = 8554;
    int width = 320;
    int height = 180;
    int rate = 25;
    int frames = 0;
    std::string codec = "h264";
    int tracks = 1;
};

Options g_options;
GMainLoop* g_loop = nullptr;

// One feeder per appsrc of a client's media.
struct Feeder {
    bool quadrants = true;
    int sent = 0;
};

void fillI420(guint8* data, int width, int height, bool quadrants) {
    // Y, U, V of red, green, blue, white, grey (BT.601, limited range).
    static const guint8 kColours[5][3] = {
        {81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}, {126, 128, 128}};
    auto colourAt = [&](int x, int y) -> const guint8* {
        if (!quadrants) {
            return kColours[4];
        }
        const int q = (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
        return kColours[q];
    };
    guint8* yPlane = data;
    guint8* uPlane = yPlane + width * height;
    guint8* vPlane = uPlane + (width / 2) * (height / 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            yPlane[y * width + x] = colourAt(x, y)[0];
        }
    }
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            const guint8* c = colourAt(x * 2, y * 2);
            uPlane[y * (width / 2) + x] = c[1];
            vPlane[y * (width / 2) + x] = c[2];
        }
    }
}

void needData(GstElement* appsrc, guint, gpointer user) {
    auto* feeder = static_cast<Feeder*>(user);
    if (g_options.frames > 0 && feeder->sent >= g_options.frames) {
        gst_app_src_end_of_stream(GST_APP_SRC(appsrc));
        return;
    }
    const gsize size = static_cast<gsize>(g_options.width * g_options.height * 3 / 2);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    fillI420(map.data, g_options.width, g_options.height, feeder->quadrants);
    gst_buffer_unmap(buffer, &map);
    const GstClockTime duration = gst_util_uint64_scale_int(1, GST_SECOND, g_options.rate);
    GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(feeder->sent) * duration;
    GST_BUFFER_DURATION(buffer) = duration;
    ++feeder->sent;
    gst_app_src_push_buffer(GST_APP_SRC(appsrc), buffer);
}

void configureSource(GstElement* bin, const char* name, bool quadrants) {
    GstElement* appsrc = gst_bin_get_by_name_recurse_up(GST_BIN(bin), name);
    if (appsrc == nullptr) {
        return;
    }
    gst_util_set_object_arg(G_OBJECT(appsrc), "format", "time");
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                                        g_options.width, "height", G_TYPE_INT, g_options.height, "framerate",
                                        GST_TYPE_FRACTION, g_options.rate, 1, nullptr);
    g_object_set(G_OBJECT(appsrc), "caps", caps, "is-live", TRUE, nullptr);
    gst_caps_unref(caps);
    auto* feeder = new Feeder{quadrants, 0};
    g_object_set_data_full(G_OBJECT(appsrc), "feeder", feeder,
                           [](gpointer p) { delete static_cast<Feeder*>(p); });
    g_signal_connect(appsrc, "need-data", G_CALLBACK(needData), feeder);
    gst_object_unref(appsrc);
}

void mediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer) {
    GstElement* bin = gst_rtsp_media_get_element(media);
    if (g_options.tracks == 2) {
        configureSource(bin, "src0", false);
        configureSource(bin, "src1", true);
    } else {
        configureSource(bin, "src0", true);
    }
    gst_object_unref(bin);
}

std::string trackPipeline(int index) {
    const std::string encoder = g_options.codec == "jpeg"
                                    ? "jpegenc quality=80 ! rtpjpegpay"
                                    : "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=" +
                                          std::to_string(g_options.rate) +
                                          " ! video/x-h264,profile=baseline ! rtph264pay config-interval=1";
    return "appsrc name=src" + std::to_string(index) + " ! videoconvert ! " + encoder + " name=pay" +
           std::to_string(index) + " pt=" + std::to_string(96 + index);
}

bool isLoopback(const std::string& address) {
    in_addr a{};
    return inet_pton(AF_INET, address.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

bool parseSize(const char* text, int& width, int& height) {
    // Up to twice the largest picture a card sends, so a test can offer one too large. The pictures are
    // packed without row padding, so the width is a multiple of 8 (GStreamer pads other rows).
    return std::sscanf(text, "%dx%d", &width, &height) == 2 && width >= 16 && height >= 16 && width <= 8192 &&
           height <= 8192 && width % 8 == 0 && height % 2 == 0;
}

int usage() {
    std::fputs("usage: quorlen-rtsp-fixture [--address 127.x.y.z] [--port N] [--size WxH] [--rate FPS]\n"
               "                            [--frames N] [--codec h264|jpeg] [--tracks 1|2]\n",
               stderr);
    return 2;
}

gboolean quitOnSignal(gpointer) {
    g_main_loop_quit(g_loop);
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    Options& o = g_options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        const char* value = argv[++i];
        if (arg == "--address") {
            o.address = value;
        } else if (arg == "--port") {
            o.port = std::atoi(value);
        } else if (arg == "--size") {
            if (!parseSize(value, o.width, o.height)) {
                return usage();
            }
        } else if (arg == "--rate") {
            o.rate = std::atoi(value);
        } else if (arg == "--frames") {
            o.frames = std::atoi(value);
        } else if (arg == "--codec") {
            o.codec = value;
        } else if (arg == "--tracks") {
            o.tracks = std::atoi(value);
        } else {
            return usage();
        }
    }
    if (!isLoopback(o.address)) {
        std::fputs("quorlen-rtsp-fixture: serves on loopback (127.0.0.0/8) only\n", stderr);
        return 2;
    }
    if (o.port < 0 || o.port > 65535 || o.rate < 1 || o.rate > 120 || o.frames < 0 ||
        (o.codec != "h264" && o.codec != "jpeg") || (o.tracks != 1 && o.tracks != 2)) {
        return usage();
    }

    g_loop = g_main_loop_new(nullptr, FALSE);
    GstRTSPServer* server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(server, o.address.c_str());
    gst_rtsp_server_set_service(server, std::to_string(o.port).c_str());
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    std::string launch = "( " + trackPipeline(0);
    if (o.tracks == 2) {
        launch += " " + trackPipeline(1);
    }
    launch += " )";
    gst_rtsp_media_factory_set_launch(factory, launch.c_str());
    // Every client gets its own pictures from the first one on.
    gst_rtsp_media_factory_set_shared(factory, FALSE);
    g_signal_connect(factory, "media-configure", G_CALLBACK(mediaConfigure), nullptr);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
    gst_rtsp_mount_points_add_factory(mounts, "/main", factory);
    g_object_unref(mounts);
    if (gst_rtsp_server_attach(server, nullptr) == 0) {
        std::fprintf(stderr, "quorlen-rtsp-fixture: cannot listen on %s:%d\n", o.address.c_str(), o.port);
        return 1;
    }
    g_unix_signal_add(SIGTERM, quitOnSignal, nullptr);
    g_unix_signal_add(SIGINT, quitOnSignal, nullptr);
    std::printf("ready %d\n", gst_rtsp_server_get_bound_port(server));
    std::fflush(stdout);
    g_main_loop_run(g_loop);
    g_object_unref(server);
    g_main_loop_unref(g_loop);
    return 0;
}
