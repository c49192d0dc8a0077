#pragma once
// Instrument tests with pictures written into a temporary project folder, and
// a run whose one port is a real UDP port on 127.0.0.1 with a peer that reads
// what the instruments send.

#include "ProjectFolderFixture.h"
#include "UdpPeer.h"
#include "uBmpFace.h"

#include <QColor>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

class PictureFolderTest : public ProjectFolderTest {
protected:
    // A w x h picture of one colour, saved under name (its extension decides the format).
    std::string WritePicture(const std::string &name, int w, int h, QColor c = Qt::red)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        EXPECT_TRUE(img.save(QString::fromStdString(InFolder(name)))) << name;
        return name;
    }

    // Starts a run whose only port sends to Peer.
    void ConnectUdp()
    {
        int own = 0;
        NewLoopbackPort(Peer, own);
        Hub->Hub.Connect();
        ASSERT_TRUE(Hub->Hub.Connected);
    }
    // The next n datagrams the peer gets, then a marker frame queued last, so
    // a frame that should not come is not merely late.
    std::vector<std::string> PeerFrames(std::size_t n)
    {
        std::vector<std::string> frames;
        for (std::size_t i = 0; i < n; ++i)
            if (auto d = Peer.Receive())
                frames.push_back(*d);
        Hub->Hub.Send(1, "#1F9;");
        const auto marker = Peer.Receive();
        EXPECT_EQ(marker.value_or("nothing"), "#1F9;") << "a frame came that was not expected";
        return frames;
    }

    static void Enter(QWidget *w)
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    }
    static void Leave(QWidget *w)
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }

    TUdpPeer Peer;
};
