/*
 * Makes the sound files that the desktop tests load: a real Ogg Vorbis tone encoded with
 * libvorbis, and a named pipe that holds a loader until the test lets it go. SoundGate's
 * constructor makes the pipe and starts a thread in letThrough, which shares looked_, loaderIn_
 * and allowed_ with the test's thread under mutex_ and signals through changed_. asAsked_ is
 * written without the lock, so it is read only after that thread was joined.
 */
#include "tests/desktop/test_sounds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace zolktest {

bool writeSineOgg(const std::string& path, double frequencyHz, double seconds) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const int rate = 44100, channels = 2;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out now, since Vorbis audio has to begin on a fresh
    // page.
    while (ogg_stream_flush(&stream, &page)) {
        std::fwrite(page.header, 1, page.header_len, file);
        std::fwrite(page.body, 1, page.body_len, file);
    }

    // Samples per channel: 0.5 seconds give 22050, fed as 21 blocks of 1024 and one of 546.
    const long total = static_cast<long>(seconds * rate);
    long done = 0;
    bool endOfStream = false;
    while (!endOfStream) {
        const long count = std::min(total - done, 1024L);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i) {
                const float sample =
                    0.5f * static_cast<float>(std::sin(2.0 * M_PI * frequencyHz * (done + i) / rate));
                for (int c = 0; c < channels; ++c) buffer[c][i] = sample;
            }
            done += count;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        } else {
            // Zero samples tell the encoder that the input is over. Its last packet then carries
            // the end mark, which sets endOfStream through the page written below and so ends the
            // outer loop.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (!endOfStream && ogg_stream_pageout(&stream, &page)) {
                    std::fwrite(page.header, 1, page.header_len, file);
                    std::fwrite(page.body, 1, page.body_len, file);
                    endOfStream = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(file) == 0;
}

namespace {

// Long enough never to run out on a loaded machine; only a fault waits this long.
constexpr auto kBound = std::chrono::seconds(30);

// True while the thread sleeps in the kernel ("S" in its stat line, after the command name).
bool sleeping(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may itself hold spaces or a ')', so the last one is searched for; the state
    // letter follows it after one space.
    const auto end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

}  // namespace

SoundGate::SoundGate(const std::string& path, pid_t sleeper) : path_(path), sleeper_(sleeper) {
    made_ = mkfifo(path.c_str(), 0600) == 0;
    // Without a pipe no thread starts, so nobody would ever signal: looked_ is set here and
    // waitForLoader returns false at once.
    looked_ = !made_;
    if (made_) writer_ = std::thread([this] { letThrough(); });
}

SoundGate::~SoundGate() {
    // Must come before the join, or a thread waiting for allowed_ would hold the destructor until
    // its bound runs out.
    allow();
    if (writer_.joinable()) writer_.join();
}

void SoundGate::allow() {
    {
        std::lock_guard lock(mutex_);
        allowed_ = true;
    }
    changed_.notify_all();
}

bool SoundGate::waitForLoader() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return looked_; });
    return loaderIn_;
}

bool SoundGate::openedAsAsked() {
    // This does not call allow() itself: without that call the thread waits out its bound and the
    // answer is false.
    if (writer_.joinable()) writer_.join();
    return asAsked_;
}

void SoundGate::letThrough() {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    // Without a reader the open fails (ENXIO): try until a loader opens its end.
    int fd = -1;
    // O_NONBLOCK makes the open fail instead of block, so the deadline is checked between tries.
    // An error other than ENXIO ends the loop at once.
    while ((fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    bool asAsked = false;
    {
        std::unique_lock lock(mutex_);
        looked_ = true;
        loaderIn_ = fd >= 0;
        changed_.notify_all();
        if (fd < 0) return;
        // False when the deadline passed without allow(). The thread goes on even then, so that
        // the loader is released.
        asAsked = changed_.wait_until(lock, deadline, [&] { return allowed_; });
    }
    bool slept = false;
    while (!(slept = sleeping(sleeper_)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // More than the 12 bytes SDL_mixer reads first: a shorter file leaks its file handle there.
    const char noSound[] = "these bytes are not a sound";
    // When a bound ran out nothing is written, and closing the pipe gives the loader an end of
    // file instead.
    asAsked = asAsked && slept && write(fd, noSound, sizeof noSound - 1) == ssize_t(sizeof noSound - 1);
    close(fd);
    asAsked_ = asAsked;
}

}  // namespace zolktest
