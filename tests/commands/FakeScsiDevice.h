#pragma once

#include "sysmod/SCSIDevice.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

namespace CommandsTest
{

// A scripted SCSI transport: records every request as it arrives and answers
// from a queue of scripted completions; with the queue empty it answers a
// clean completion without touching the data.
class FakeScsiDevice : public Interface::SysMod::SCSIDevice
{
public:
    struct Sent
    {
        std::vector<std::uint8_t> cdb;
        std::uint32_t transferKind = 0;
        std::uint32_t timeout = 0;
        std::uint32_t dataLength = 0;
        std::vector<std::uint8_t> dataOut; // the data of a data-out transfer
        std::vector<std::uint8_t> sense;   // the sense buffer as offered
        std::uint32_t senseLength = 0;
        bool noCacheLookup = false;
        bool noCacheStore = false;
    };

    // One completion: the reply data written from the start of the buffer,
    // then the status fields and the returned sense bytes.
    struct Answer
    {
        std::vector<std::uint8_t> data;
        std::uint8_t scsiStatus = 0;
        std::vector<std::uint8_t> sense;
        std::uint32_t lowLevelError = 0;
        std::uint16_t commandStatus = 0;
        bool transportOk = true;
    };

    void answer(Answer a) { m_answers.push_back(std::move(a)); }
    void answerData(std::vector<std::uint8_t> data)
    {
        Answer a;
        a.data = std::move(data);
        answer(std::move(a));
    }
    void answerCheckCondition(std::vector<std::uint8_t> sense)
    {
        Answer a;
        a.scsiStatus = 2;
        a.sense = std::move(sense);
        answer(std::move(a));
    }

    bool send(Interface::SysMod::Command::SCSIRequest& request, bool noCacheLookup,
              bool noCacheStore) override
    {
        Sent sent;
        sent.cdb.assign(request.m_cdb.begin(), request.m_cdb.end());
        sent.transferKind = request.m_transferKind;
        sent.timeout = request.m_timeout;
        sent.dataLength = request.m_dataLength;
        if (request.m_transferKind == 2)
        {
            const auto used =
                request.m_data.first(std::min<std::size_t>(request.m_dataLength, request.m_data.size()));
            sent.dataOut.assign(used.begin(), used.end());
        }
        sent.sense.assign(request.m_sense.begin(), request.m_sense.end());
        sent.senseLength = request.m_senseLength;
        sent.noCacheLookup = noCacheLookup;
        sent.noCacheStore = noCacheStore;
        m_sent.push_back(std::move(sent));

        Answer a;
        if (!m_answers.empty())
        {
            a = std::move(m_answers.front());
            m_answers.pop_front();
        }
        std::copy_n(a.data.begin(), std::min(a.data.size(), request.m_data.size()), request.m_data.begin());
        request.m_scsiStatus = a.scsiStatus;
        request.m_lowLevelError = a.lowLevelError;
        request.m_commandStatus = a.commandStatus;
        const std::size_t senseBytes = std::min(a.sense.size(), request.m_sense.size());
        std::copy_n(a.sense.begin(), senseBytes, request.m_sense.begin());
        request.m_senseLength = static_cast<std::uint32_t>(senseBytes);
        return a.transportOk && a.lowLevelError == 0 && a.scsiStatus == 0;
    }

    int unusedQuery() override { return 0; }
    bool rescanBus() override { return true; }
    bool isExpander() override { return false; }
    bool sendSMP(Interface::SysMod::Command::SMPRequest&) override { return false; }
    bool sendMiniportControl(int) override { return false; }

    std::vector<Sent> m_sent;

private:
    std::deque<Answer> m_answers;
};

} // namespace CommandsTest
