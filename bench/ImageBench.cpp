// The image engine's hot paths. The IMG picture is the size of the largest
// resource: 1500 x 2120 pixels, 256 colours.
#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <cstring>

#include "image/ImgDecoder.h"
#include "image/testing/GifData.h"

namespace {

const imgtest::Bytes& LargePicture() {
    static const imgtest::Bytes data =
        imgtest::EncodeWithGiflib(imgtest::MakePicture(1500, 2120, 256, 292));
    return data;
}

void BM_DecodeImg(benchmark::State& state) {
    const imgtest::Bytes& data = LargePicture();
    for (auto _ : state) {
        CImgDecoder d;
        bool ok = d.Decode(data.data(), data.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(d.m_pPixels);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1500 * 2120);
}
BENCHMARK(BM_DecodeImg)->Unit(benchmark::kMillisecond);

struct Reader {
    const imgtest::Bytes* data;
    size_t at;
};

int ReadFromVector(GifFileType* gif, GifByteType* out, int count) {
    auto* r = static_cast<Reader*>(gif->UserData);
    size_t n = std::min(size_t(count), r->data->size() - r->at);
    std::memcpy(out, r->data->data() + r->at, n);
    r->at += n;
    return int(n);
}

void BM_GiflibSlurp(benchmark::State& state) {
    imgtest::Bytes data = LargePicture();
    std::memcpy(data.data(), "GIF89a", 6);
    for (auto _ : state) {
        Reader r{&data, 0};
        int err = 0;
        GifFileType* gif = DGifOpen(&r, ReadFromVector, &err);
        int rc = DGifSlurp(gif);
        benchmark::DoNotOptimize(rc);
        DGifCloseFile(gif, &err);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1500 * 2120);
}
BENCHMARK(BM_GiflibSlurp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
