#pragma once
// Plain service object created once by the application manager (reached as SVC).

class AdService {
  public:
};
