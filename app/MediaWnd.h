#pragma once

// The window a media tells about its play events (the wave editor derives from it).
// A media only calls the notification virtuals and, when it closes its views,
// DestroyWindow; it never deletes the window object.
class CMediaWnd {
public:
    CMediaWnd() = default;
    virtual ~CMediaWnd() = default;
    CMediaWnd(const CMediaWnd&) = delete;
    CMediaWnd& operator=(const CMediaWnd&) = delete;

    virtual void OnMediaNotify(int value, int code);
    virtual void OnMediaPosition(int sample, int peak, int position);
    // After a frame command was applied to the media's frame.
    virtual void OnMediaProcessed();
    virtual int DestroyWindow();
};
