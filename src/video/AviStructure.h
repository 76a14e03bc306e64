#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ov::video {

// One sample of the video stream: where its data starts in the file and how long it is.
struct AviSample
{
    qint64 offset = 0;
    quint32 size = 0;
    bool key = true;
};

// What an AVI file's headers and indexes say, read back without decoding a frame: the main
// header, the first video stream's header and format, and the samples from the OpenDML
// indexes ("indx" with its "ix##" chunks) or else from "idx1" (offsets relative to the movi
// list or absolute, both occur). Every size and offset is checked against the file and its
// enclosing chunk.
struct AviStructure
{
    // avih
    quint32 microSecPerFrame = 0;
    quint32 totalFrames = 0; // of the first RIFF form when OpenDML
    quint32 streams = 0;
    quint32 width = 0, height = 0;
    // strh of the video stream
    QByteArray fccType, fccHandler;
    quint32 scale = 0, rate = 0, start = 0, length = 0, suggestedBufferSize = 0, quality = 0, sampleSize = 0;
    qint16 frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    QByteArray format; // strf: BITMAPINFOHEADER and colour table
    // OpenDML
    bool openDml = false;
    quint32 dmlTotalFrames = 0;
    int riffForms = 0;    // "AVI " and every "AVIX"
    bool hasIdx1 = false; // the AVI 1.0 index of the first form
    // No index was there: the samples come from a walk of the movi lists, and which are key
    // frames is not known.
    bool indexRebuilt = false;
    std::vector<AviSample> samples;
};

std::optional<AviStructure> readAviStructure(const QString &path, QString *error);

} // namespace ov::video
