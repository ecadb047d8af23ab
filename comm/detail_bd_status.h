// The status window's poller: runs until stopped, checks once that the printer is the driver's
// model, polls every few seconds (every second while a job prints), stores each fresh reply in
// the printer's key and tells the window what happened.
#pragma once

#include <string>

#include "comm/bd_stat_channel.h"

namespace zel {

class CDetailBdStatus : public CBdStatChannel {
  public:
    // driverLibrary as for CBdApi: the caller finds it on its own thread, before the status thread
    // starts.
    CDetailBdStatus(const std::wstring& driverLibrary, int kind, const std::wstring& name);
    ~CDetailBdStatus() override;

    // False while the thread runs. mapNameSource: the printer name, or the port name when the
    // printer has none.
    bool Initialize(const std::wstring& printerName, const std::wstring& portName,
                    const std::wstring& modelId, const std::wstring& mapNameSource);

    int GetPrinterStatus() override;
    DWORD EnumChannel(int index) override;
    void BdStatusThreadMain() override;

    // 1 same model, -2 different model, -1 unknown.
    int CheckModelIDFromBDAPI();

    // Seconds; 0 keeps the current period.
    void SetLocalPeriod(int seconds);
    void SetNetworkPeriod(int seconds);
    int LocalPeriod() const { return m_iLocalPeriod; }
    int NetworkPeriod() const { return m_iNetworkPeriod; }
    const std::wstring& MapName() const { return m_mapName; }
    // Whether the last poll found a job printing (the monitor map present).
    bool IsPrinting() const { return m_bPrinting; }

  private:
    // One poll; the seconds until the next.
    int Poll(bool* modelChecked);
    bool IsMapPresent() const;
    int ReadPrintingComStatus(bool* modelChecked);

    std::wstring m_printerName;
    std::wstring m_portName;
    std::wstring m_modelId;
    std::wstring m_mapName;
    std::atomic<bool> m_bPrinting{false};
    std::atomic<int> m_iLocalPeriod{5};
    std::atomic<int> m_iNetworkPeriod{30};
};

}  // namespace zel
