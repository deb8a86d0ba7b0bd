#pragma once
// Static accessors of the data manager and its in-memory model. Each call reads the singleton afresh;
// M() while no data manager exists is a programming error.
class TQDataManager;
class TQDataManagerModel;

struct GD {
    static TQDataManager* I();
    static TQDataManagerModel& M();
};
