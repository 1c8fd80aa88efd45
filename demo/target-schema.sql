-- Typed tables of the demo's target database. Run by the program itself:
--   tabulo dest_sql=demo/target-schema.sql database=target.db
-- Dates are declared DATE with a check that the value reads as a date, and
-- amounts REAL NOT NULL, so that a value that is no date (31 February) or
-- no number ("n/a") is rejected into the bad file.

DROP TABLE IF EXISTS customers;
DROP TABLE IF EXISTS customer_totals;
DROP TABLE IF EXISTS orders;
DROP TABLE IF EXISTS cities;
DROP TABLE IF EXISTS products;

CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  name VARCHAR(60) NOT NULL,
  email VARCHAR(120),
  city_id INTEGER,
  credit_limit REAL,
  joined DATE,
  notes TEXT
);

CREATE TABLE customer_totals (
  customer_id INTEGER PRIMARY KEY,
  name VARCHAR(60),
  order_count INTEGER,
  total_amount REAL
);

CREATE TABLE orders (
  id INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL,
  product_id INTEGER NOT NULL,
  ordered DATE NOT NULL CHECK (date(ordered) IS NOT NULL),
  shipped DATETIME,
  quantity INTEGER,
  amount REAL NOT NULL,
  status VARCHAR(12)
);
