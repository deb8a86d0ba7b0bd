#pragma once
// Common base of every entity record: one record mirrors one row of one table, and each concrete
// record class names its table in a static `TableName`.

struct TQEntityMaster {};
