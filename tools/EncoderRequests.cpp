/*
 * Sends encoder commands through NodeWire to the route of a signal id; crop sends the crop,
 * pauses, then sends the settings request.
 */
#include "EncoderRequests.h"

#include "EncoderCommand.h"
#include "Log.h"
#include "NodeRoute.h"
#include "NodeWire.h"

EncoderRequests::EncoderRequests(NodeWire &wire) : wire_(wire) {}

void EncoderRequests::askSettings(const QString &signalId)
{
    wire_.send(EncoderCommand::getSystemMsg(), Route::encoder(signalId, EncoderCommand::port));
}

void EncoderRequests::crop(const QString &signalId, int x, int y, int w, int h)
{
    const QByteArray command = EncoderCommand::crop(x, y, w, h);
    const QString encoder = NodeRoute::encoderAddress(signalId);
    // The log line carries the encoder address and the exact JSON that is sent.
    logLine(4505, "serverCropSignal") << encoder << QString::fromUtf8(command);
    wire_.send(command, Route::encoder(signalId, EncoderCommand::port));
    NodeWire::pause(cropPauseMsecs);
    askSettings(encoder);
}
