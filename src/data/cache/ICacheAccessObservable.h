#pragma once
// The "touched since the last save" flag shared by the holders of cached player data. A save writes a
// holder only when its flag is set, then clears it.

class ICacheAccessObservable {
  public:
    virtual ~ICacheAccessObservable() = default;

    virtual bool AccessedAfterSave() const = 0;
    virtual void AccessedAfterSave(bool Value) = 0;
    virtual void ResetAccess() = 0;
};
